// Roles and what each one may do. The rights are derived from the role every time and never stored, so
// changing a role (or meeting an unknown one) can never leave stale rights behind.

export type Role = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export const ROLES: readonly Role[] = ['proprietaire', 'gestionnaire', 'operateur', 'lecteur'];

/** Roles the owner may give to a collaborator, in the order of the team screen's choice. */
export const COLLABORATOR_ROLES: readonly Exclude<Role, 'proprietaire'>[] = [
  'gestionnaire',
  'operateur',
  'lecteur',
];

export const DEFAULT_COLLABORATOR_ROLE: Exclude<Role, 'proprietaire'> = 'operateur';

export interface Rights {
  /** Create, modify, import, load samples. */
  peutEcrire: boolean;
  /** Delete records. */
  peutSupprimer: boolean;
  /** Team screen and local sharing. */
  peutGererEquipe: boolean;
  /** Settings screen. */
  peutGererParametres: boolean;
  /** Audit journal screen. */
  peutVoirAudit: boolean;
}

const RIGHTS: Readonly<Record<Role, Readonly<Rights>>> = {
  proprietaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: true,
    peutGererParametres: true,
    peutVoirAudit: true,
  },
  gestionnaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: true,
  },
  operateur: {
    peutEcrire: true,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
  lecteur: {
    peutEcrire: false,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
};

const LABELS: Readonly<Record<Role, string>> = {
  proprietaire: 'Propriétaire',
  gestionnaire: 'Gestionnaire',
  operateur: 'Opérateur',
  lecteur: 'Lecteur',
};

const CHOICE_LABELS: Readonly<Record<Exclude<Role, 'proprietaire'>, string>> = {
  gestionnaire: 'Gestionnaire (écriture + suppression + audit)',
  operateur: 'Opérateur (saisie, sans suppression)',
  lecteur: 'Lecteur (consultation seule)',
};

export function isRole(value: unknown): value is Role {
  return typeof value === 'string' && (ROLES as readonly string[]).includes(value);
}

/**
 * The rights of a role. Any value that is not a known role — a damaged record, a value from a newer
 * version, or no signed-in account at all (`undefined`) — gets the reader's rights, which grant nothing.
 */
export function rightsOfRole(role: unknown): Rights {
  return { ...RIGHTS[isRole(role) ? role : 'lecteur'] };
}

/** The label shown wherever a role is displayed; anything unknown reads "Lecteur". */
export function roleLabel(role: unknown): string {
  return LABELS[isRole(role) ? role : 'lecteur'];
}

/** The label of a collaborator role in the team screen's role choice. */
export function roleChoiceLabel(role: Exclude<Role, 'proprietaire'>): string {
  return CHOICE_LABELS[role];
}
