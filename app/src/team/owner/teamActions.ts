// What the team screen's buttons do. Each action writes through the store (with its journal entry in the
// same transaction where it has one), updates what the screen shows and reports its message. While
// sharing runs, an action that the server must know of waits for an exchange with it before reporting:
// an invitation announced as ready is already known to the server.

import { createCollaborator, toggleAccountActive } from '../../accounts';
import type { Account, CollaboratorInput, CredentialHasher } from '../../accounts';
import { STORES, appendEntry, appendInTransaction } from '../../store';
import { hostErrorText } from './hostErrors';
import { invitationBase, newInvitation, validateInvitationCode, withNewInvitation } from './invitations';
import type { Invitation } from './invitations';
import type { OwnerSharing } from './ownerSharing';
import { SHARING_PORT, STOPPED_STATUS, readStatus } from './serverStatus';
import type { ConnectedDevice } from './serverStatus';
import { invitationsIn, updateInvitations, writeInvitationsIn } from './teamStore';

export const TEAM_MESSAGES = {
  navigateur:
    "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
  arrete: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
  actif: (urlBase: string) =>
    `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
  basculeImpossible: (cause: string) => `Impossible de basculer le serveur Wi-Fi local : ${cause}`,
  appareilRevoque: (identifiant: string, appareil: string) =>
    `Appareil « ${identifiant} (${appareil}) » déconnecté et révoqué immédiatement.`,
  collaborateurCree: (code: string) =>
    `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`,
  nouvelleInvitation: (nomComplet: string, code: string) =>
    `Nouvelle invitation 15 minutes générée pour ${nomComplet} : code ${code}.`,
  lienCopie: "Lien d'invitation exact copié dans le presse-papiers.",
  messageCopie: "Message d'invitation copié dans le presse-papiers.",
} as const;

/** Shown after an action that was done but whose journal entry could not be written. */
const UNJOURNALLED = " L'entrée du journal n'a pas pu être enregistrée.";

export interface ActionContext {
  readonly sharing: OwnerSharing;
  /** The signed-in owner; the journal names the acting user by its identifier. */
  readonly compte: Account;
  readonly now?: () => Date;
  /** Origin of the owner's page, the base of invitation links while sharing is stopped. */
  readonly origine?: string;
  readonly hasher?: CredentialHasher;
}

function acting(context: ActionContext): string {
  return context.compte.identifiant || 'proprietaire';
}

function nowOf(context: ActionContext): Date {
  return (context.now ?? (() => new Date()))();
}

function pageOrigin(context: ActionContext): string {
  return context.origine ?? (typeof window === 'undefined' ? '' : window.location.origin);
}

async function tellServer(context: ActionContext): Promise<void> {
  if (context.sharing.partageActif()) await context.sharing.cycle();
}

function say(context: ActionContext, message: string): string {
  context.sharing.update({ message });
  return message;
}

async function journalled(context: ActionContext, entry: Parameters<typeof appendEntry>[1]): Promise<string> {
  try {
    await appendEntry(context.sharing.store, entry);
    return '';
  } catch {
    return UNJOURNALLED;
  }
}

/** Starts sharing with a fresh snapshot, or stops it. */
export async function toggleSharing(context: ActionContext): Promise<string> {
  const { sharing } = context;
  if (!sharing.hostPresentNow()) return say(context, TEAM_MESSAGES.navigateur);
  try {
    if (sharing.getState().statut.actif) {
      await sharing.host.arreterServeurWifi();
      sharing.setStatus(STOPPED_STATUS);
      const note = await journalled(context, {
        utilisateur: acting(context),
        action: 'ARRET_WIFI_LOCAL',
        cible: 'serveur_lan',
        details: 'arrete',
      });
      return say(context, TEAM_MESSAGES.arrete + note);
    }
    const { json, marker } = await sharing.snapshotJson();
    const statut = readStatus(await sharing.host.demarrerServeurWifi(SHARING_PORT, json));
    sharing.notePushed(marker);
    sharing.setStatus(statut);
    const note = await journalled(context, {
      utilisateur: acting(context),
      action: 'DEMARRAGE_WIFI_LOCAL',
      cible: statut.url_base,
      details: 'actif',
    });
    return say(context, TEAM_MESSAGES.actif(statut.url_base) + note);
  } catch (error) {
    return say(context, TEAM_MESSAGES.basculeImpossible(hostErrorText(error)));
  }
}

/** Ends one device's session by its handle; the collaborator's token is never known here. */
export async function revokeDevice(context: ActionContext, device: ConnectedDevice): Promise<string> {
  const { sharing } = context;
  try {
    await sharing.host.revoquerSessionWifi(device.sessionId);
  } catch (error) {
    return say(context, hostErrorText(error));
  }
  sharing.forgetSession(device.sessionId);
  const note = await journalled(context, {
    utilisateur: acting(context),
    action: 'REVOCATION_APPAREIL_WIFI',
    cible: `${device.identifiant} (${device.appareil})`,
    details: device.sessionId.slice(0, 10),
  });
  return say(context, TEAM_MESSAGES.appareilRevoque(device.identifiant, device.appareil) + note);
}

function linkBase(context: ActionContext): string {
  const { statut } = context.sharing.getState();
  return invitationBase(statut.actif ? statut.url_base : '', pageOrigin(context));
}

/**
 * Stores the collaborator, its first invitation and the `AJOUT_COLLABORATEUR` entry in one transaction,
 * then shows the invitation. Refusals come back as `{ ok: false }` with their message.
 */
export async function createTeamMember(
  context: ActionContext,
  input: CollaboratorInput,
): Promise<{ ok: boolean; message: string }> {
  const { sharing } = context;
  const store = sharing.store;
  let invitations: Invitation[] = [];
  let invitation: Invitation | undefined;
  const result = await createCollaborator(store, input, {
    hasher: context.hasher,
    alongside: {
      stores: [STORES.meta, STORES.journal],
      work: async (tx, compte) => {
        invitation = newInvitation({
          compte,
          telephone: compte.telephone_whatsapp ?? '',
          base: linkBase(context),
          now: nowOf(context),
          random: store.random,
        });
        invitations = withNewInvitation(
          (await invitationsIn(tx)) ?? [...sharing.getState().invitations],
          invitation,
        );
        await writeInvitationsIn(tx, invitations);
        await appendInTransaction(store, tx, {
          utilisateur: acting(context),
          action: 'AJOUT_COLLABORATEUR',
          cible: compte.identifiant,
          details: compte.role,
        });
      },
    },
  });
  if (!result.valide || !invitation) {
    return { ok: false, message: say(context, result.valide ? '' : result.erreur) };
  }
  sharing.showInvitations(invitations);
  await sharing.reloadAccounts();
  await tellServer(context);
  const message = TEAM_MESSAGES.collaborateurCree(invitation.code);
  sharing.update({ invitationAffichee: invitation, message });
  return { ok: true, message };
}

/** A new 15-minute invitation for an existing collaborator, shown and put first. */
export async function inviteAgain(context: ActionContext, compte: Account): Promise<string> {
  const { sharing } = context;
  const invitation = newInvitation({
    compte,
    telephone: compte.telephone_whatsapp ?? '',
    base: linkBase(context),
    now: nowOf(context),
    random: sharing.store.random,
  });
  const done = await updateInvitations(sharing.store, sharing.getState().invitations, (list) => ({
    invitations: withNewInvitation(list, invitation),
    result: undefined,
  }));
  if (done) sharing.showInvitations(done.invitations);
  await tellServer(context);
  const message = TEAM_MESSAGES.nouvelleInvitation(compte.nom_complet, invitation.code);
  sharing.update({ invitationAffichee: invitation, message });
  return message;
}

/** Checks a code typed on this device and consumes it, with its journal entry. */
export async function validateCode(
  context: ActionContext,
  code: string,
): Promise<{ ok: boolean; message: string }> {
  const { sharing } = context;
  const nowMs = nowOf(context).getTime();
  let refusal = '';
  const done = await updateInvitations(sharing.store, sharing.getState().invitations, (list) => {
    const validation = validateInvitationCode(list, code, nowMs);
    if (!validation.valide) {
      refusal = validation.erreur;
      return undefined;
    }
    return {
      invitations: validation.invitations,
      journal: [
        {
          utilisateur: validation.invitation.identifiant,
          action: 'INVITATION_VALIDEE',
          cible: code,
          details: '15min_ok',
        },
      ],
      result: validation.message,
    };
  });
  if (!done) return { ok: false, message: say(context, refusal) };
  sharing.showInvitations(done.invitations);
  return { ok: true, message: say(context, done.result) };
}

/** Revokes an active collaborator or reactivates a revoked one; the server learns of it at once. */
export async function toggleAccount(context: ActionContext, compte: Account): Promise<string> {
  const { sharing } = context;
  const result = await toggleAccountActive(sharing.store, compte.id, acting(context));
  if (!result.ok) return sharing.getState().message;
  await sharing.reloadAccounts();
  await tellServer(context);
  return say(context, result.message);
}
