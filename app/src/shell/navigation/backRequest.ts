// The order in which a Back request is spent: the innermost open thing closes first, and only when
// nothing is open does the shell leave the current place.

export interface OpenThings {
  readonly calendrierOuvert: boolean;
  readonly dialogueProtectionOuvert: boolean;
  readonly dialogueSauvegardeOuvert: boolean;
  readonly conflitsEnAttente: boolean;
  readonly menuOuvert: boolean;
}

export type BackStep =
  | 'fermer-calendrier'
  | 'fermer-dialogue-protection'
  | 'fermer-dialogue-sauvegarde'
  | 'vider-conflits'
  | 'fermer-menus'
  | 'demander-au-module';

export function backStep(open: OpenThings): BackStep {
  if (open.calendrierOuvert) return 'fermer-calendrier';
  if (open.dialogueProtectionOuvert) return 'fermer-dialogue-protection';
  if (open.dialogueSauvegardeOuvert) return 'fermer-dialogue-sauvegarde';
  if (open.conflitsEnAttente) return 'vider-conflits';
  if (open.menuOuvert) return 'fermer-menus';
  return 'demander-au-module';
}
