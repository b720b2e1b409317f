import { describe, expect, it } from 'vitest';
import { clientAlerts, franchiseAlerts, franchiseLabel } from './dashboardAlerts';

const dossier = (id: string, date_franchise: unknown, statut = 'Dossier ouvert') => ({
  id,
  numero_dossier: `DOS-${id}`,
  importateur: `Client ${id}`,
  date_franchise,
  statut,
});

const daysOf = (aujourdhui: string, ...dossiers: ReturnType<typeof dossier>[]) =>
  franchiseAlerts(dossiers, aujourdhui).map(({ id, joursRestants }) => [id, joursRestants]);

describe('port free-time warnings', () => {
  it.each([
    ['same day', '14/12/2026', '14/12/2026', 0],
    ['three days ahead is the last day listed', '14/12/2026', '17/12/2026', 3],
    ['across a 31-day month end', '30/01/2027', '02/02/2027', 3],
    ['across February of a common year', '27/02/2027', '02/03/2027', 3],
    ['across the leap day', '27/02/2028', '01/03/2028', 3],
    ['on the leap day itself', '29/02/2028', '29/02/2028', 0],
    ['passed across a year end', '02/01/2027', '29/12/2026', -4],
    ['passed long ago', '14/12/2026', '14/12/2025', -365],
  ])('counts days %s', (_case, aujourdhui, fin, jours) => {
    expect(daysOf(aujourdhui, dossier('a', fin))).toEqual([['a', jours]]);
  });

  it.each([
    ['four days ahead', '18/12/2026'],
    ['a day that does not exist', '29/02/2027'],
    ['an impossible month', '12/13/2026'],
    ['the ISO form', '2026-12-14'],
    ['an empty value', ''],
    ['no value at all', undefined],
    ['a number', 46000],
  ])('leaves out %s', (_case, fin) => {
    expect(daysOf('14/12/2026', dossier('a', fin))).toEqual([]);
  });

  it('leaves out the files whose goods have left, whatever their date', () => {
    expect(daysOf('14/12/2026', dossier('parti', '10/12/2026', 'BAE obtenu & Enlevé'))).toEqual([]);
  });

  it('lists the most urgent first: the longest passed, then today, then the nearest', () => {
    const listed = daysOf(
      '14/12/2026',
      dossier('dans-2', '16/12/2026'),
      dossier('hier', '13/12/2026', 'Visite douane / Liquide'),
      dossier('aujourdhui', '14/12/2026'),
      dossier('loin', '30/12/2026'),
      dossier('depassee', '05/12/2026', 'Déclaration SYDONIA déposée'),
    );
    expect(listed).toEqual([
      ['depassee', -9],
      ['hier', -1],
      ['aujourdhui', 0],
      ['dans-2', 2],
    ]);
  });

  it('keeps what a row shows and lists nothing when today is not a date', () => {
    const [alert] = franchiseAlerts([dossier('a', '15/12/2026')], '14/12/2026');
    expect(alert).toEqual({
      id: 'a',
      numeroDossier: 'DOS-a',
      importateur: 'Client a',
      dateFranchise: '15/12/2026',
      joursRestants: 1,
    });
    expect(franchiseAlerts([dossier('a', '15/12/2026')], '')).toEqual([]);
  });

  it.each([
    [3, 'J-3'],
    [1, 'J-1'],
    [0, "Aujourd'hui"],
    [-1, 'Dépassée de 1 j'],
    [-4, 'Dépassée de 4 j'],
  ])('names %i days left "%s"', (jours, libelle) => {
    expect(franchiseLabel(jours)).toBe(libelle);
  });
});

const facture = (nom_client: unknown, reste_a_payer: unknown) => ({ nom_client, reste_a_payer });

describe('clients to chase', () => {
  it('sums the balances of each client and lists the five largest, largest first', () => {
    const clients = clientAlerts([
      facture('Étoile', 950000),
      facture('Tsiba', 0),
      facture('Espoir', 120000),
      facture('Étoile', 50000),
      facture('Bouenza', 300000),
      facture('Congo Bois', 300000),
      facture('Agri Sud', 80000),
      facture('Mfoa', 10000),
    ]);
    expect(clients).toEqual([
      { nomClient: 'Étoile', resteAPayer: 1000000 },
      { nomClient: 'Bouenza', resteAPayer: 300000 },
      { nomClient: 'Congo Bois', resteAPayer: 300000 },
      { nomClient: 'Espoir', resteAPayer: 120000 },
      { nomClient: 'Agri Sud', resteAPayer: 80000 },
    ]);
  });

  it('adds halves exactly before any rounding', () => {
    expect(clientAlerts([facture('A', 0.5), facture('A', 0.5), facture('B', 2.5)])).toEqual([
      { nomClient: 'B', resteAPayer: 2.5 },
      { nomClient: 'A', resteAPayer: 1 },
    ]);
  });

  it.each([
    ['no balance', 0],
    ['a negative balance', -5000],
    ['a balance that is not a number', '950 000'],
    ['no balance field', undefined],
  ])('leaves out invoices with %s', (_case, reste) => {
    expect(clientAlerts([facture('A', reste)])).toEqual([]);
  });

  it('reads balances kept as text and gathers names typed with stray spaces', () => {
    expect(clientAlerts([facture(' Étoile ', '1000'), facture('Étoile', 500)])).toEqual([
      { nomClient: 'Étoile', resteAPayer: 1500 },
    ]);
  });

  it('keeps invoices without a client name together rather than losing their money', () => {
    expect(clientAlerts([facture('', 700), facture(undefined, 300)])).toEqual([
      { nomClient: '', resteAPayer: 1000 },
    ]);
  });
});
