import { describe, expect, it } from 'vitest';
import { catalogue } from '../../catalogue';
import { writeRecordsAsIs } from '../../store';
import type { StoredRecord } from '../../store';
import { openFreshStore } from '../../store/testing';
import { dashboardFiguresOf, readDashboardFigures } from './moduleCounts';

const row = (id: string, values: Record<string, unknown>, est_formation?: boolean): StoredRecord =>
  ({ id, ...values, ...(est_formation === undefined ? {} : { est_formation }) }) as StoredRecord;

const tables = {
  dossiers_transit: [
    row('reel', { numero_dossier: 'DOS-1', date_franchise: '14/12/2026', statut: 'Dossier ouvert' }),
    row('ancien', { numero_dossier: 'DOS-2', date_franchise: '13/12/2026' }, false),
    row('formation', { numero_dossier: 'DOS-3', date_franchise: '14/12/2026' }, true),
  ],
  factures_transit: [
    row('f1', { nom_client: 'Étoile', reste_a_payer: 950000 }),
    row('f2', { nom_client: 'Stagiaire SARL', reste_a_payer: 5000000 }, true),
  ],
};

async function storedFigures() {
  const store = await openFreshStore();
  for (const [table, records] of Object.entries(tables)) await writeRecordsAsIs(store, table, records);
  return readDashboardFigures(store, catalogue, '14/12/2026');
}

describe('dashboard figures', () => {
  it.each([
    ['from the local store (counts from its side data)', storedFigures],
    ['from tables in memory', async () => dashboardFiguresOf(catalogue, tables, '14/12/2026')],
  ])('counts and warns over the same records, %s: training records stay out of both', async (_case, read) => {
    const figures = await read();
    expect(figures.comptages).toEqual({ module1: 2, module2: 0, module3: 1, module4: 0, module5: 0 });
    expect(figures.alertes.franchises.map((alerte) => alerte.id)).toEqual(['ancien', 'reel']);
    expect(figures.alertes.clients).toEqual([{ nomClient: 'Étoile', resteAPayer: 950000 }]);
  });
});
