import { describe, expect, it } from 'vitest';
import {
  catalogue,
  findModule,
  isAmountField,
  phoneColumns,
  statusColour,
  type FieldDefinition,
  type ModuleDefinition,
} from './index';

describe('amount fields', () => {
  it('are the catalogue’s amounts and its two invoice totals, not the HAD margin', () => {
    const amounts = catalogue.flatMap((module) =>
      module.champs.filter((field) => isAmountField(field)).map((field) => `${module.id}.${field.cle}`),
    );
    expect(amounts).toEqual([
      'module1.valeur_caf',
      'module2.cout_revient',
      'module2.prix_unitaire',
      'module3.prix_unitaire',
      'module3.montant_total',
      'module3.montant_verse',
      'module3.reste_a_payer',
      'module5.montant_entree',
      'module5.montant_sortie',
    ]);
  });

  it.each([
    ['calcule', 'valeur_stock', true],
    ['calcule', 'recette_jour', true],
    ['calcule', 'COUT_REEL', true],
    ['calcule', 'marge', false],
    ['decimal', 'montant', false],
    ['entier', 'total', false],
  ] as const)('a %s field keyed %s is an amount: %s', (type, cle, expected) => {
    expect(isAmountField({ cle, type })).toBe(expected);
  });
});

describe('status colours', () => {
  it.each([
    ['Dossier ouvert', 'bleu'],
    ['Déclaration SYDONIA déposée', 'bleu'],
    ['Visite douane / Liquide', 'bleu'],
    ['BAE obtenu & Enlevé', 'bleu'],
    ['Barème actif', 'vert'],
    ['Tarif préférentiel', 'bleu'],
    ['Sur étude', 'bleu'],
    ['Archivé', 'gris'],
    ['Soldée & BAE remis', 'bleu'],
    ['Provision reçue', 'bleu'],
    ['Note définitive envoyée', 'bleu'],
    ['Solde à recouvrer', 'bleu'],
    ['Client VIP régulier', 'bleu'],
    ['Partenaire actif', 'vert'],
    ['Nouveau contact', 'bleu'],
    ['En vérification', 'bleu'],
    ['Validé', 'vert'],
    ['Quittance en attente', 'orange'],
    ['Justificatif manquant', 'bleu'],
  ])('catalogue status %j is %s', (statut, expected) => {
    expect(statusColour(statut)).toBe(expected);
  });

  it('covers every status option of the catalogue', () => {
    const options = catalogue.flatMap(
      (module) => module.champs.find((field) => field.type === 'statut')!.options,
    );
    expect(options).toHaveLength(19);
  });

  it.each([
    ['TERMINÉ', 'vert'],
    ['Payé en attente', 'vert'],
    ['En cours', 'orange'],
    ['Stock bas', 'orange'],
    ['Annulée', 'rouge'],
    ['Rejeté', 'rouge'],
    ['En retard', 'rouge'],
    ['Suspendu', 'rouge'],
    ['Archivée puis annulée', 'rouge'],
    ['', 'bleu'],
    [undefined, 'bleu'],
  ])('%j is %s, the earlier rule winning', (statut, expected) => {
    expect(statusColour(statut)).toBe(expected);
  });
});

describe('phone columns', () => {
  it.each([
    [
      'module1',
      [
        ['numero_dossier', 'Réf.', 'gauche', false],
        ['date_arrivee', 'Date', 'centre', false],
        ['valeur_caf', 'Valeur CAF', 'droite', true],
      ],
    ],
    [
      'module2',
      [
        ['code_bareme', 'Code barème', 'gauche', false],
        ['designation', 'Prestation', 'gauche', false],
        ['cout_revient', 'Frais', 'droite', true],
      ],
    ],
    [
      'module3',
      [
        ['numero_facture', 'Réf.', 'gauche', false],
        ['date_facture', 'Date', 'centre', false],
        ['montant_total', 'Total', 'droite', true],
      ],
    ],
    [
      'module4',
      [
        ['code_contact', 'Code fiche', 'gauche', false],
        ['nom_raison_sociale', 'Nom / Raison', 'gauche', false],
        ['statut', 'Relation', 'centre', false],
      ],
    ],
    [
      'module5',
      [
        ['numero_piece', 'Réf.', 'gauche', false],
        ['date_operation', 'Date', 'centre', false],
        ['montant_entree', 'Entrée caisse', 'droite', true],
      ],
    ],
  ])('%s', (id, expected) => {
    const columns = phoneColumns(findModule(id));
    expect(
      columns.map((column) => [column.cle, column.entete, column.alignement, column.montantMobile]),
    ).toEqual(expected);
  });

  const champs: FieldDefinition[] = [
    { cle: 'a', libelle: 'Alpha', type: 'texte' },
    { cle: 'b', libelle: 'Bravo', type: 'entier' },
    { cle: 'c', libelle: 'Charlie', type: 'texte' },
    { cle: 's', libelle: 'État', type: 'statut', options: ['Ouvert'] },
    { cle: 'm', libelle: 'Montant net', type: 'montant' },
    { cle: 'moyenne_total', libelle: 'Moyenne', type: 'calcule' },
  ];
  const withColumns = (colonnes: string[]): ModuleDefinition => ({
    ...findModule('module1'),
    champs,
    colonnes,
  });

  it.each([
    ['amount replaces the last column when the limit is reached', ['a', 's', 'b', 'c', 'm'], ['a', 'm', 's']],
    ['amount is added when fewer columns were taken', ['a', 's', 'm'], ['a', 'm', 's']],
    ['no status: three columns with the amount last', ['a', 'b', 'c', 'm'], ['a', 'b', 'm']],
    ['no status, no amount', ['a', 'b', 'c', 'moyenne_total'], ['a', 'b', 'c']],
    ['the first column is never replaced by the amount', ['m', 'a'], ['m', 'a']],
    ['a status in first place is not taken twice', ['s', 'a', 'b', 'm'], ['s', 'm']],
    ['an unknown key is a left-aligned text column', ['inconnu', 'b'], ['inconnu', 'b']],
  ])('%s', (_case, colonnes, expected) => {
    expect(phoneColumns(withColumns(colonnes)).map((column) => column.cle)).toEqual(expected);
  });

  it('aligns numbers right, statuses and dates centre, the rest left', () => {
    const columns = phoneColumns(withColumns(['inconnu', 'b', 's']));
    expect(columns.map((column) => [column.type, column.alignement, column.entete])).toEqual([
      ['texte', 'gauche', 'inconnu'],
      ['entier', 'droite', 'Bravo'],
      ['statut', 'centre', 'État'],
    ]);
  });
});
