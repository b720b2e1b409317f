// The join screen's two actions as plain steps: checking an invitation code with the owner's device, and
// signing in (with the first-access change of password and PIN). Every refusal is a message; nothing
// reaches the server before the typed values pass their checks.

import { isValidPin, newSalt } from '../../accounts';
import type { CredentialRequest } from '../../accounts';
import { isSuccess, textOf } from './wifiApi';
import type { WifiApi } from './wifiApi';

export const JOIN_MESSAGES = {
  codeInvalide: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  reseauInvitation: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinInvalide: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  premierAccesDetecte:
    'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  nouveauMotDePasseCourt: 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
  confirmationMotDePasse: 'La confirmation du nouveau mot de passe ne correspond pas.',
  motDePasseIdentique: 'Choisissez un mot de passe différent du mot de passe initial.',
  nouveauPinInvalide: 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
  confirmationPin: 'La confirmation du nouveau PIN ne correspond pas.',
  pinIdentique: 'Choisissez un PIN personnel différent du PIN initial.',
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  reseauConnexion: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
  calculImpossible:
    'Calcul sécurisé de vos codes impossible sur ce navigateur. Réessayez ou changez de navigateur.',
} as const;

export const MIN_NEW_PASSWORD_LENGTH = 6;

/** What the device knows of the account it signs in to. */
export interface CompteVise {
  readonly identifiant: string;
  readonly nom: string;
  /** "" until the join or salt route gave it. */
  readonly selHex: string;
  readonly aMotDePasse: boolean;
  readonly premierAcces: boolean;
  /** The invitation code that led here, sent with the sign-in; "". */
  readonly codeInvite: string;
}

/** Direct sign-in: nothing known yet, and a password assumed. */
export const COMPTE_INCONNU: CompteVise = {
  identifiant: '',
  nom: '',
  selHex: '',
  aMotDePasse: true,
  premierAcces: false,
  codeInvite: '',
};

export type JoinOutcome =
  | { readonly ok: false; readonly message: string }
  | { readonly ok: true; readonly compte: CompteVise; readonly info: string };

export async function joinWithCode(
  code: string,
  deviceLabel: string,
  api: Pick<WifiApi, 'rejoindre'>,
): Promise<JoinOutcome> {
  const trimmed = code.trim();
  if (!/^[0-9]{6}$/.test(trimmed)) return { ok: false, message: JOIN_MESSAGES.codeInvalide };
  const reply = await api.rejoindre(trimmed, deviceLabel);
  if (reply.reseau) return { ok: false, message: JOIN_MESSAGES.reseauInvitation };
  const identifiant = textOf(reply.body, 'identifiant');
  const selHex = textOf(reply.body, 'sel_hex');
  if (!isSuccess(reply) || !identifiant || !selHex) {
    return { ok: false, message: textOf(reply.body, 'erreur') || JOIN_MESSAGES.codeRefuse };
  }
  const nom = textOf(reply.body, 'nom_complet');
  const premierAcces = reply.body.premier_acces === true;
  return {
    ok: true,
    compte: {
      identifiant,
      nom,
      selHex,
      aMotDePasse: reply.body.a_mot_de_passe === true,
      premierAcces,
      codeInvite: trimmed,
    },
    info: premierAcces
      ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
      : `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
  };
}

export interface SaisieConnexion {
  readonly identifiant: string;
  readonly motDePasse: string;
  readonly pin: string;
  readonly nouveauMotDePasse: string;
  readonly confirmationMotDePasse: string;
  readonly nouveauPin: string;
  readonly confirmationPin: string;
}

/** What a successful sign-in hands to the device. */
export interface Connexion {
  readonly token: string;
  readonly compte: Readonly<Record<string, unknown>>;
  readonly structure: unknown;
}

export type SignInOutcome =
  | { readonly ok: false; readonly message: string; readonly compte: CompteVise }
  | { readonly ok: true; readonly connexion: Connexion };

export type EtapeConnexion = 'empreintes' | 'envoi';

export interface SignInContext {
  readonly api: Pick<WifiApi, 'salt' | 'login'>;
  /** Computes up to four digests together, off the page's thread where it can. */
  readonly digests: (requests: readonly CredentialRequest[]) => Promise<string[]>;
  readonly deviceLabel: string;
  readonly salt?: () => string;
  readonly onEtape?: (etape: EtapeConnexion) => void;
}

function firstAccessError(saisie: SaisieConnexion, compte: CompteVise): string | undefined {
  if (saisie.nouveauMotDePasse.length < MIN_NEW_PASSWORD_LENGTH) return JOIN_MESSAGES.nouveauMotDePasseCourt;
  if (saisie.confirmationMotDePasse !== saisie.nouveauMotDePasse) return JOIN_MESSAGES.confirmationMotDePasse;
  if (compte.aMotDePasse && saisie.nouveauMotDePasse === saisie.motDePasse) {
    return JOIN_MESSAGES.motDePasseIdentique;
  }
  if (!isValidPin(saisie.nouveauPin)) return JOIN_MESSAGES.nouveauPinInvalide;
  if (saisie.confirmationPin !== saisie.nouveauPin) return JOIN_MESSAGES.confirmationPin;
  if (saisie.nouveauPin === saisie.pin) return JOIN_MESSAGES.pinIdentique;
  return undefined;
}

export async function signInCollaborator(
  saisie: SaisieConnexion,
  connu: CompteVise,
  context: SignInContext,
): Promise<SignInOutcome> {
  const identifiant = saisie.identifiant.trim().toLowerCase();
  let compte = connu;
  const refuse = (message: string): SignInOutcome => ({ ok: false, message, compte });
  if (!identifiant) return refuse(JOIN_MESSAGES.identifiantVide);
  if (!isValidPin(saisie.pin)) return refuse(JOIN_MESSAGES.pinInvalide);

  if (!compte.selHex) {
    const reply = await context.api.salt(identifiant);
    if (reply.reseau) return refuse(JOIN_MESSAGES.reseauConnexion);
    const selHex = textOf(reply.body, 'sel_hex');
    if (!isSuccess(reply) || !selHex) {
      return refuse(textOf(reply.body, 'erreur') || JOIN_MESSAGES.compteIntrouvable);
    }
    compte = {
      ...compte,
      identifiant,
      selHex,
      aMotDePasse: reply.body.a_mot_de_passe === true,
      premierAcces: reply.body.premier_acces === true,
    };
    if (compte.premierAcces && (!saisie.nouveauMotDePasse || !saisie.nouveauPin)) {
      return refuse(JOIN_MESSAGES.premierAccesDetecte);
    }
  }
  if (compte.aMotDePasse && !saisie.motDePasse) return refuse(JOIN_MESSAGES.motDePasseVide);
  if (compte.premierAcces) {
    const erreur = firstAccessError(saisie, compte);
    if (erreur) return refuse(erreur);
  }

  const nouveauSel = compte.premierAcces ? (context.salt ?? newSalt)() : '';
  const requests: CredentialRequest[] = [{ secret: saisie.pin, selHex: compte.selHex }];
  if (compte.aMotDePasse) requests.push({ secret: saisie.motDePasse, selHex: compte.selHex });
  if (compte.premierAcces) {
    requests.push({ secret: saisie.nouveauPin, selHex: nouveauSel });
    requests.push({ secret: saisie.nouveauMotDePasse, selHex: nouveauSel });
  }
  context.onEtape?.('empreintes');
  let digests: string[];
  try {
    // A first access needs its four digests; they share one computation of four lanes.
    digests = await context.digests(requests);
  } catch {
    return refuse(JOIN_MESSAGES.calculImpossible);
  }
  const [pinHash = '', ...rest] = digests;
  const motDePasseHash = compte.aMotDePasse ? (rest.shift() ?? '') : '';
  const [nouveauPinHash = '', nouveauMdpHash = ''] = rest;

  context.onEtape?.('envoi');
  const reply = await context.api.login({
    identifiant,
    pin_hash_hex: pinHash,
    mot_de_passe_hash_hex: motDePasseHash,
    code_invite: compte.codeInvite,
    nouveau_sel_hex: nouveauSel,
    nouveau_pin_hash_hex: nouveauPinHash,
    nouveau_mdp_hash_hex: nouveauMdpHash,
    device_label: context.deviceLabel,
  });
  if (reply.reseau) return refuse(JOIN_MESSAGES.reseauConnexion);
  const token = textOf(reply.body, 'token');
  const account = reply.body.compte;
  if (!isSuccess(reply) || !token || typeof account !== 'object' || account === null) {
    return refuse(textOf(reply.body, 'erreur') || JOIN_MESSAGES.connexionRefusee);
  }
  return {
    ok: true,
    connexion: { token, compte: account as Record<string, unknown>, structure: reply.body.structure },
  };
}
