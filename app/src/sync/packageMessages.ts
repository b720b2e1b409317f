// What the team screen's message line says about packages.

import type { ChoixConflit } from '../team/conflicts';

export const INVALID_PACKAGE = 'Fichier de synchronisation invalide.';

export function exportMessage(tombstones: number, handOff: { ok: boolean; message: string }): string {
  if (!handOff.ok) return handOff.message;
  return `Paquet de synchronisation exporté (incluant ${tombstones} suppression(s)). ${handOff.message}`;
}

export function importMessage(counts: {
  ajoutes: number;
  misAJour: number;
  supprimes: number;
  conflits: number;
}): string {
  return (
    `Synchronisation : ${counts.ajoutes} ajouté(s), ${counts.misAJour} mis à jour, ` +
    `${counts.supprimes} supprimé(s), ${counts.conflits} conflit(s) à arbitrer.`
  );
}

export function resolutionMessage(id: string, choix: ChoixConflit): string {
  const suite = choix === 'local' ? 'version locale conservée' : 'version distante appliquée';
  return `Conflit résolu sur ${id.slice(0, 10)} (${suite}).`;
}
