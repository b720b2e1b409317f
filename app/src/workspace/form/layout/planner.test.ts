import { describe, expect, it } from 'vitest';
import { catalogue } from '../../../catalogue';
import type { FieldDefinition } from '../../../catalogue';
import { planLayout } from './planner';
import { widthProfile } from './profiles';
import { rowWidths } from './widths';

/** Rows written as "key pct, key pct / …", the way the layout is described to users of the form. */
function describeRows(fields: readonly FieldDefinition[]): string {
  const layout = planLayout(fields);
  const rows: string[][] = [];
  for (const field of fields) {
    const entry = layout.get(field.cle);
    if (!entry) throw new Error(`no layout for ${field.cle}`);
    (rows[entry.ligneIndex] ??= []).push(`${field.cle} ${entry.pourcentage}`);
  }
  return rows.map((row) => row.join(', ')).join(' / ');
}

describe('layout planner over the catalogue', () => {
  it.each([
    [
      'module1',
      'numero_dossier 22, date_arrivee 22, type_envoi 34, reference_bl 22 / importateur 38, regime_douane 37, valeur_caf 25 / date_franchise 50, statut 50 / observations 100',
    ],
    [
      'module2',
      'code_bareme 22, designation 45, categorie 33 / cout_revient 34, prix_unitaire 33, marge_unitaire 33 / delai_jours 33, statut 67 / observations 100',
    ],
    [
      'module3',
      'numero_facture 29, date_facture 28, numero_dossier 43 / nom_client 45, quantite 11, prix_unitaire 22, montant_total 22 / montant_verse 25, reste_a_payer 25, mode_paiement 25, statut 25 / observations 100',
    ],
    [
      'module4',
      'code_contact 20, nom_raison_sociale 30, categorie_contact 30, telephone 20 / niu_rccm 34, ville_pays 33, statut 33 / observations 100',
    ],
    [
      'module5',
      'numero_piece 29, date_operation 28, type_operation 43 / libelle_operation 50, mode_paiement 25, montant_entree 25 / montant_sortie 50, statut 50 / observations 100',
    ],
  ])('%s', (id, expected) => {
    const module = catalogue.find((candidate) => candidate.id === id);
    expect(module).toBeDefined();
    expect(describeRows(module?.champs ?? [])).toBe(expected);
  });

  it('keeps rows in field order and numbers them from 0', () => {
    const module1 = catalogue[0];
    const lines = module1?.champs.map((field) => planLayout(module1.champs).get(field.cle)?.ligneIndex);
    expect(lines).toEqual([0, 0, 0, 0, 1, 1, 1, 2, 2, 3]);
  });
});

function field(cle: string, type: FieldDefinition['type'], extra: Partial<FieldDefinition> = {}) {
  return { cle, libelle: cle, type, ...extra };
}

describe('width profiles', () => {
  it.each([
    [field('notes_longues', 'texte'), 'pleine_largeur', 100],
    [field('commentaire', 'texte'), 'pleine_largeur', 100],
    [field('nb_colis', 'texte'), 'compact', 10],
    [field('quantite_stock', 'montant'), 'compact', 10],
    // an accented first letter makes no ASCII word boundary
    [{ ...field('x', 'texte'), libelle: 'Âge du client' }, 'genereux', 30],
    [{ ...field('x', 'texte'), libelle: 'Tranche d’age' }, 'compact', 10],
    [field('poids', 'decimal'), 'compact', 10],
    // a large-number decimal falls through every type rule
    [field('prix_kg', 'decimal'), 'genereux', 30],
    [field('num_lot', 'texte'), 'modere', 20],
    [field('numerotation', 'texte'), 'modere', 20],
    [field('lieu', 'select', { options: ['A', 'B'] }), 'genereux', 30],
    [field('choix', 'select', { options: ['court', 'x'.repeat(25)] }), 'genereux', 30],
    [field('choix', 'select', { options: ['x'.repeat(24)] }), 'modere', 20],
    [field('beneficiaire', 'texte'), 'etendu', 40],
    [{ ...field('personne', 'texte'), libelle: 'Nom complet' }, 'etendu', 40],
    [field('adresse_livraison', 'texte'), 'genereux', 30],
    [{ ...field('x', 'texte'), libelle: 'Ville de départ' }, 'modere', 20],
    [{ ...field('x', 'texte'), libelle: 'Téléphone' }, 'modere', 20],
    [field('remarque_x', 'texte', { court: true }), 'pleine_largeur', 100],
    [field('immeuble_x', 'texte', { court: true }), 'genereux', 30],
    [field('autre', 'texte', { court: true }), 'modere', 20],
    [field('autre', 'texte'), 'genereux', 30],
    [field('actif', 'booleen'), 'modere', 20],
  ])('%o gives %s', (definition, profil, poidsBase) => {
    expect(widthProfile(definition)).toEqual({ profil, poidsBase });
  });
});

describe('row widths', () => {
  it.each([
    [[], []],
    [[40], [100]],
    [
      [0, 0, 0],
      [34, 33, 33],
    ],
    [
      [30, 30, 40],
      [30, 30, 40],
    ],
    // fractions tie: the heavier field gets the point, then the first one
    [
      [20, 20, 30, 20],
      [22, 22, 34, 22],
    ],
    [
      [10, 30, 30, 20],
      [11, 34, 33, 22],
    ],
    // cycling hands out more points than there are fields
    [
      [10, 10, 10],
      [34, 33, 33],
    ],
    // the minimum of 10 pushes the total above 100: the widest give points back in turn
    [
      [6, 47, 46],
      [10, 45, 45],
    ],
  ])('%o → %o', (weights, expected) => {
    const widths = rowWidths(weights);
    expect(widths).toEqual(expected);
  });

  it('gives up after four rounds rather than squeezing fields below 10', () => {
    expect(rowWidths(Array.from({ length: 11 }, () => 5))).toEqual(Array.from({ length: 11 }, () => 10));
    expect(rowWidths([5, 5, 85])).toEqual([10, 10, 85]);
  });

  it('always fills exactly 100 for every row the planner can build', () => {
    const weights = [10, 20, 30, 40];
    const rows: number[][] = [[]];
    for (let size = 1; size <= 4; size += 1) {
      for (const row of rows.filter((candidate) => candidate.length === size - 1)) {
        for (const weight of weights) rows.push([...row, weight]);
      }
    }
    const plannable = rows.filter((row) => row.length > 0 && row.reduce((a, b) => a + b, 0) <= 115);
    for (const row of plannable) {
      expect(
        rowWidths(row).reduce((a, b) => a + b, 0),
        row.join(','),
      ).toBe(100);
    }
  });
});
