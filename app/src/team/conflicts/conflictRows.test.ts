import { describe, expect, it } from 'vitest';
import { record } from '../secondary/testing';
import { conflictRows, conflictTitle, versionOf } from './conflictRows';

describe('the conflict comparison', () => {
  it('lists the local keys first, then the distant new ones, without the envelope, and marks differences', () => {
    const local = record('r1', 4, {
      nom_raison_sociale: 'SOTRAC',
      telephone: '+242 06',
      montant: 5,
      niu_rccm: '',
    });
    const distant = record('r1', 5, {
      telephone: '+242 05',
      nom_raison_sociale: 'SOTRAC',
      observations: 'Client VIP',
    });
    const rows = conflictRows({ id: 'r1', table: 'repertoire_transit', local, distant, source: 'wifi' });
    expect(rows.map((row) => [row.libelle, row.local, row.distant, row.differe])).toEqual([
      ['Nom / Raison sociale', 'SOTRAC', 'SOTRAC', false],
      ['Téléphone / WhatsApp', '+242 06', '+242 05', true],
      ['montant', '5', '—', true],
      ['NIU / RCCM / Agrément', '—', '—', false],
      ['Habitudes & mandat douane', '—', 'Client VIP', true],
    ]);
  });

  it.each([
    [1, 'Conflit de synchronisation (1 restant)'],
    [2, 'Conflit de synchronisation (2 restants)'],
  ])('titles %i conflict(s)', (count, title) => expect(conflictTitle(count)).toBe(title));

  it('counts a missing version as 1', () => {
    const sans: Record<string, unknown> = { ...record('x', 3) };
    delete sans.version_enregistrement;
    expect(versionOf(sans as never)).toBe(1);
  });
});
