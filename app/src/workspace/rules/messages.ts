// Texts of the workspace's refusals, confirmations and results.

export const MESSAGE_CREATION_REFUSEE = "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.";
export const MESSAGE_MODIFICATION_REFUSEE = "Rôle Lecteur : la modification n'est pas autorisée.";
export const MESSAGE_SUPPRESSION_REFUSEE = "Votre rôle ne permet pas la suppression d'enregistrements.";
export const MESSAGE_SUPPRESSION_ECHOUEE = 'Suppression non appliquée.';
export const MESSAGE_FICHE_SUPPRIMEE_AILLEURS =
  "Cette fiche n'existe plus : elle a été supprimée sur un autre appareil.";
export const MESSAGE_SUPPRESSION_DISTANTE_REFUSEE = "Suppression refusée par l'appareil maître.";

export function selectionDeletionText(count: number): string {
  return `${count} élément(s) sélectionné(s)`;
}

export function recordViewDeletionText(objetCentral: string): string {
  return `cette fiche (${objetCentral})`;
}

export function deletedMessage(count: number): string {
  return `${count} élément(s) supprimé(s) définitivement.`;
}
