// The screens of the working shell, as data. Only the title and the three bar flags drive the shell;
// the other fields document each screen's place in the navigation.

import type { Rights } from '../../accounts';

export type ScreenKey =
  'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'formation' | 'aide' | 'apropos';

export type Bar = 'superieure' | 'contextuelle' | 'inferieure';

export interface ScreenDescriptor {
  readonly ecran: ScreenKey;
  readonly role: 'racine' | 'module_principal' | 'secondaire';
  readonly titreDefaut: string;
  readonly estSecondaire: boolean;
  readonly afficherBarreContextuelle: boolean;
  readonly afficherBarreInferieure: boolean;
  readonly afficherBoutonAccueil: boolean;
  readonly protectionSaisie: boolean;
  readonly barresRequises: readonly Bar[];
  readonly pointsEntree: readonly string[];
  readonly destinationsSortie: readonly string[];
  readonly comportementRetour: string;
  readonly comportementFermer: string;
}

const SECONDARY_BACK = "Dépile l'historique réel";
const SECONDARY_CLOSE = "Revient à l'écran précédent";
const SECONDARY_EXITS = ['precedent', 'accueil'];
const MENU_ENTRIES = ['menu_modules', 'menu_plus'];

function secondary(
  ecran: ScreenKey,
  titreDefaut: string,
  extra: Partial<Pick<ScreenDescriptor, 'pointsEntree' | 'destinationsSortie' | 'comportementRetour'>> = {},
): ScreenDescriptor {
  return {
    ecran,
    role: 'secondaire',
    titreDefaut,
    estSecondaire: true,
    afficherBarreContextuelle: true,
    afficherBarreInferieure: false,
    afficherBoutonAccueil: true,
    protectionSaisie: false,
    barresRequises: ['superieure', 'contextuelle'],
    pointsEntree: extra.pointsEntree ?? MENU_ENTRIES,
    destinationsSortie: extra.destinationsSortie ?? SECONDARY_EXITS,
    comportementRetour: extra.comportementRetour ?? SECONDARY_BACK,
    comportementFermer: SECONDARY_CLOSE,
  };
}

export const SCREENS: readonly ScreenDescriptor[] = [
  {
    ecran: 'accueil',
    role: 'racine',
    titreDefaut: 'Tableau de bord',
    estSecondaire: false,
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: false,
    protectionSaisie: false,
    barresRequises: ['superieure', 'inferieure'],
    pointsEntree: ['demarrage', 'menu_modules', 'menu_plus', 'bouton_accueil'],
    destinationsSortie: ['module', 'parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos'],
    comportementRetour: 'Aucun bouton Retour fictif à la racine',
    comportementFermer: 'N/A (racine)',
  },
  {
    ecran: 'module',
    role: 'module_principal',
    titreDefaut: 'Module métier',
    estSecondaire: false,
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: true,
    protectionSaisie: true,
    barresRequises: ['superieure', 'inferieure'],
    pointsEntree: ['barre_inferieure', 'menu_modules', 'menu_plus', 'accueil'],
    destinationsSortie: ['formulaire', 'fiche', 'apercu_pdf', 'accueil', 'precedent'],
    comportementRetour:
      "Dépile l'historique réel ou ferme la sous-vue (formulaire/fiche/PDF) avec conservation du contexte",
    comportementFermer: 'Ferme la sous-vue active sans perte silencieuse',
  },
  secondary('parametres', 'Paramètres', {
    pointsEntree: [...MENU_ENTRIES, 'barre_superieure'],
    comportementRetour: "Dépile l'historique réel sans perte de contexte",
  }),
  secondary('equipe', 'Équipe & Wi-Fi local'),
  secondary('journal', "Journal d'audit SHA-256"),
  secondary('formation', 'Formation hors ligne', {
    pointsEntree: [...MENU_ENTRIES, 'module'],
    destinationsSortie: ['precedent', 'accueil', 'apercu_pdf'],
  }),
  secondary('aide', 'Aide interactive', { pointsEntree: [...MENU_ENTRIES, 'accueil'] }),
  secondary('apropos', 'À propos'),
];

export function screenOf(ecran: ScreenKey): ScreenDescriptor {
  const found = SCREENS.find((screen) => screen.ecran === ecran);
  if (!found) throw new Error(`Écran inconnu : ${ecran}`);
  return found;
}

/** Screens that need a right and are never reachable from a collaborator's device. */
const GUARDED: Partial<Record<ScreenKey, keyof Rights>> = {
  equipe: 'peutGererEquipe',
  journal: 'peutVoirAudit',
  parametres: 'peutGererParametres',
};

export interface Access {
  readonly droits: Rights;
  readonly secondaire: boolean;
}

/** Whether the account may be on this screen; a refused navigation is dropped without a message. */
export function canReach(ecran: ScreenKey, access: Access): boolean {
  const right = GUARDED[ecran];
  if (!right) return true;
  return !access.secondaire && access.droits[right];
}
