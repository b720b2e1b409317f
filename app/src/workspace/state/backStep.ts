// The order in which the workspace spends a Back request: the innermost open thing closes first; only
// on the list with nothing open does the request go back to the shell.

/** A dialog the mounted form holds open. */
export type DialogueFormulaire = 'sortie' | 'creation-rapide';

export interface OpenInWorkspace {
  readonly dialogueFormulaire: DialogueFormulaire | null;
  readonly outilsOuverts: boolean;
  readonly suppressionOuverte: boolean;
  readonly sousVueOuverte: boolean;
  readonly surLaListe: boolean;
}

export type WorkspaceBackStep =
  | 'fermer-dialogue-sortie'
  | 'fermer-outils'
  | 'fermer-suppression'
  | 'fermer-creation-rapide'
  | 'fermer-sous-vue'
  | 'quitter-vue';

/** The step to take, or null when the shell should handle the request itself. */
export function workspaceBackStep(open: OpenInWorkspace): WorkspaceBackStep | null {
  if (open.dialogueFormulaire === 'sortie') return 'fermer-dialogue-sortie';
  if (open.outilsOuverts) return 'fermer-outils';
  if (open.suppressionOuverte) return 'fermer-suppression';
  if (open.dialogueFormulaire === 'creation-rapide') return 'fermer-creation-rapide';
  if (open.sousVueOuverte) return 'fermer-sous-vue';
  if (!open.surLaListe) return 'quitter-vue';
  return null;
}
