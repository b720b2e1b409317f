// Declarative shapes of the business catalogue. Property names are the stored/exchanged names; the
// rest of the application is generated from these definitions and knows no field by name.

export type FieldType =
  | 'texte'
  | 'textarea'
  | 'date'
  | 'select'
  | 'statut'
  | 'montant'
  | 'entier'
  | 'decimal'
  | 'calcule'
  | 'reference'
  | 'booleen';

/** One business record's values, keyed by field key (envelope fields included when stored). */
export type RecordValues = Readonly<Record<string, unknown>>;

/** Value given to a new record before the user types anything. */
export type AutoRule =
  { readonly regle: 'numeroAuto'; readonly prefixe: string } | { readonly regle: 'aujourdhui' };

/** Computes a `calcule` field from the other values of the same record. */
export type CalculatedFormula = (valeurs: RecordValues) => number;

/** Turns the records passed by the list into one key figure. */
export type KpiFormula = (records: readonly RecordValues[]) => number;

export interface FieldDefinition {
  readonly cle: string;
  readonly libelle: string;
  readonly type: FieldType;
  readonly obligatoire?: boolean;
  readonly court?: boolean;
  readonly options?: readonly string[];
  readonly auto?: AutoRule;
  readonly calcule?: CalculatedFormula;
  /** Table name whose records the value designates (by their record label). */
  readonly reference?: string;
  /** Shown and validated only while this holds over the values being edited. */
  readonly afficheSi?: (valeurs: RecordValues) => boolean;
}

export type SortDirection = 'asc' | 'desc';

export interface DefaultSort {
  readonly colonne: string;
  readonly sens: SortDirection;
}

export interface KpiDefinition {
  readonly libelle: string;
  readonly estMontant?: boolean;
  readonly unite?: string;
  readonly formule: KpiFormula;
}

export interface DocumentDefinition {
  readonly id: string;
  readonly nom: string;
  readonly format: 'A4';
  readonly signable: boolean;
}

export interface ModuleDefinition {
  readonly id: string;
  readonly nom: string;
  readonly nomCourt?: string;
  readonly icone: string;
  readonly table: string;
  readonly objetCentral: string;
  readonly champs: readonly FieldDefinition[];
  readonly colonnes: readonly string[];
  readonly triDefaut?: DefaultSort;
  readonly indicateurs: readonly KpiDefinition[];
  readonly documents: readonly DocumentDefinition[];
  /** Business values only: `calcule` fields are computed when samples are loaded. */
  readonly exemples: readonly RecordValues[];
}

export interface ApplicationDefinition {
  readonly nom: string;
  readonly finalite: string;
  readonly identifiantPaquet: string;
  readonly version: string;
  readonly codeCourt: string;
}

/** Result of a date check: `erreur` when not valid, `iso` after a successful full check. */
export interface DateCheckResult {
  readonly valide: boolean;
  readonly erreur?: string;
  readonly iso?: string;
}

export interface Country {
  readonly nom: string;
  readonly code: string;
  readonly indicatif: string;
  readonly devise: string;
  readonly deviseAffichee: string;
}

/** Source of the current instant; the local calendar date and year are read from it. */
export interface Clock {
  now(): Date;
}
