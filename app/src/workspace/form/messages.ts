// Texts the record form shows through the workspace's message line or in its dialogs.

export const MESSAGE_LECTURE_SEULE = 'Rôle Lecteur : enregistrement refusé (lecture seule).';
export const MESSAGE_NON_APPLIQUE = 'Enregistrement non appliqué.';
export const MESSAGE_MODIFIE = 'Modifications enregistrées.';
export const MESSAGE_CREE = 'Enregistrement créé avec succès.';
export const MESSAGE_CREATION_REFUSEE_LECTEUR = 'Rôle Lecteur : création refusée.';
export const MESSAGE_CREATION_RAPIDE_REFUSEE = 'Création rapide refusée.';

export function messageCreationRapide(objetCentral: string, label: string): string {
  return `${objetCentral} « ${label} » créé et sélectionné.`;
}
