import { describe, expect, it } from 'vitest';
import { catalogue, columnHeader, fieldLabel, type FieldDefinition, type FieldType } from './index';

function field(libelle: string, type: FieldType = 'texte', cle = 'champ'): FieldDefinition {
  return { cle, libelle, type };
}

function catalogueField(libelle: string): FieldDefinition {
  const found = catalogue.flatMap((module) => module.champs).find((champ) => champ.libelle === libelle);
  if (!found) throw new Error(`no catalogue field labelled ${libelle}`);
  return found;
}

describe('field label of the catalogue', () => {
  it.each([
    ['Navire, pièces & surestaries', 'Navire'],
    ['Prestation HAD / Formalité', 'Prestation HAD'],
    ['N° facture / note débours', 'N° facture'],
    ['Détail quittances & HAD', 'Détail quittances'],
    ['Habitudes & mandat douane', 'Habitudes & mandat'],
    ['Frais démarches internes', 'Frais démarches (FCFA)'],
    ['Honoraires HAD facturés', 'Honoraires HAD (FCFA)'],
    ['Valeur CAF', 'Valeur CAF (FCFA)'],
    ['Montant débours + HAD', 'Montant débours + HAD (FCFA)'],
    ['Total note client', 'Total note client (FCFA)'],
    ['Solde dû', 'Solde dû (FCFA)'],
    ['Marge nette HAD', 'Marge nette HAD'],
    ['Référence quittance', 'Réf. quittance'],
    ['Délai moyen (j)', 'Délai moyen'],
    ['Pièces exigées & taxes', 'Pièces exigées & taxes'],
    ['Date arrivée port/vol', 'Date arrivée port/vol'],
    ['Provision / Encaissé', 'Provision / Encaissé (FCFA)'],
    ['Unités / Lots', 'Unités / Lots'],
  ])('%j → %j', (libelle, expected) => {
    expect(fieldLabel(catalogueField(libelle), 'FCFA')).toBe(expected);
  });

  it('uses FCFA by default and the organisation’s currency label when given', () => {
    expect(fieldLabel(catalogueField('Valeur CAF'))).toBe('Valeur CAF (FCFA)');
    expect(fieldLabel(catalogueField('Valeur CAF'), 'CDF')).toBe('Valeur CAF (CDF)');
    expect(fieldLabel(catalogueField('Solde dû'), 'CDF')).toBe('Solde dû (CDF)');
    expect(fieldLabel(catalogueField('Valeur CAF'), '')).toBe('Valeur CAF');
  });
});

describe('field label rules', () => {
  it.each([
    ['Numéro interne', 'texte', 'N° interne'],
    ['NUMÉRO INTERNE', 'texte', 'N° interne'],
    ['Catégorie du véhicule concerné', 'select', 'Catégorie'],
    ['% propriétaire sur recette', 'decimal', 'Propriétaire (%)'],
    ['Nom de votre entreprise / structure', 'texte', 'Entreprise'],
    ['Ville de signature', 'texte', 'Ville'],
    ['Informations complémentaires', 'textarea', 'Observations'],
  ] as const)('the pattern table turns %j into %j', (libelle, type, expected) => {
    expect(fieldLabel(field(libelle, type))).toBe(expected);
  });

  it('matches the pattern table on the label without its currency and adds the suffix', () => {
    expect(fieldLabel(field('Montant restant à payer (FCFA)', 'montant'), 'CDF')).toBe('Reste dû (CDF)');
  });

  it.each([
    ['Numéro de la facture', 'N° facture'],
    ["numéro d'ordre", 'N° ordre'],
    ['Numéro du lot', 'N° lot'],
    ["Date d'expiration de l'assurance", 'Fin assurance'],
    ['Date de mise en circulation', 'Date circulation'],
    ['Nombre total de colis', 'Nb colis'],
    ['Référence du connaissement', 'Réf. connaissement'],
    ['Marge calculée', 'Marge'],
    ['Marge calculé', 'Marge calculé'],
    ['Écarts constatés', 'Écarts'],
    ['Pièce officielle', 'Pièce'],
    ['poids brut (kg)', 'Poids brut'],
  ])('rewrites %j as %j', (libelle, expected) => {
    expect(fieldLabel(field(libelle))).toBe(expected);
  });

  it.each([
    ['Navire, pièces', 'Navire, pièces'],
    ['Poids brut ; en kilogrammes', 'Poids brut'],
    ['Frais de dossier pour le transport routier', 'Frais de dossier'],
    ['Dédouanementexceptionnelautorisé du port', 'Dédouanementexceptionnelautorisé'],
  ])('fits %j to the length rules as %j', (libelle, expected) => {
    expect(fieldLabel(field(libelle))).toBe(expected);
  });

  it.each([
    ['a slash', 'Prestation HAD / Formalité douane', 'Prestation HAD'],
    ['an ampersand', 'Détail quittances & frais HAD', 'Détail quittances'],
    ['a hyphen', 'Transport routier - livraison finale', 'Transport routier'],
    ['a comma', 'Navire escale, rotation', 'Navire escale'],
    ['the first word of a cut alternative', 'N° facture / note débours', 'N° facture'],
    ['a small word then a slash', 'Poids total de / volume expédié', 'Poids total'],
  ])('never ends a cut label on %s: %j → %j', (_case, libelle, expected) => {
    expect(fieldLabel(field(libelle))).toBe(expected);
  });

  it.each([
    ['a whole alternative after the slash', 'Nom / Raison sociale du client', 'Nom / Raison sociale'],
    ['a pair joined by an ampersand', 'Habitudes & mandat douane', 'Habitudes & mandat'],
    ['a label short enough to stay whole', 'Unités / Lots', 'Unités / Lots'],
  ])('keeps %s: %j → %j', (_case, libelle, expected) => {
    expect(fieldLabel(field(libelle))).toBe(expected);
  });

  it.each([
    ['Prix (XAF)', 'montant', 'prix', 'Prix (FCFA)'],
    ['Coût (en F CFA)', 'montant', 'cout', 'Coût (FCFA)'],
    ['Coût (FCFA) (FCFA)', 'montant', 'cout', 'Coût (FCFA)'],
    ['Prix (USD)', 'texte', 'prix', 'Prix'],
    ['Avance client', 'calcule', 'avance_client', 'Avance client (FCFA)'],
    ['Taux (XOF)', 'calcule', 'taux', 'Taux (FCFA)'],
    ['Taux XOF', 'calcule', 'taux', 'Taux XOF (FCFA)'],
    ['Marge (XOF)', 'calcule', 'marge_moyenne', 'Marge'],
    ['Part en pourcentage', 'calcule', 'part_pct', 'Part en pourcentage'],
    ['Recette', 'calcule', 'recette', 'Recette'],
  ] as const)('%j (%s, key %s) → %j', (libelle, type, cle, expected) => {
    expect(fieldLabel(field(libelle, type, cle))).toBe(expected);
  });

  it('falls back to the key when the label is empty', () => {
    expect(fieldLabel(field('', 'texte', 'poids_net'))).toBe('Poids_net');
  });
});

describe('column header', () => {
  it.each([
    ['N° dossier transit', 'Réf.'],
    ['Date arrivée port/vol', 'Date'],
    ['Valeur CAF', 'Valeur CAF'],
    ['Prestation HAD / Formalité', 'Prestation'],
    ['Frais démarches internes', 'Frais'],
    ['Total note client', 'Total'],
    ['Nom / Raison sociale', 'Nom / Raison'],
    ['Relation', 'Relation'],
    ['Entrée caisse', 'Entrée caisse'],
    ['Code barème', 'Code barème'],
    ['Code fiche', 'Code fiche'],
    ['Type dossier', 'Type dossier'],
    ['Délai moyen (j)', 'Délai moyen'],
    ['Téléphone / WhatsApp', 'Téléphone'],
  ])('catalogue label %j → %j', (libelle, expected) => {
    expect(columnHeader(catalogueField(libelle), 'ignored')).toBe(expected);
  });

  it.each([
    ['Immatriculation du camion', 'Véhicule'],
    ['numéro de série', 'Réf.'],
    ['Catégorie (client)', 'Cat.'],
    ['Conducteur principal', 'Conducteur'],
    ['Statut barème', 'Statut'],
    ['DATE DE SORTIE', 'Date'],
    ['Montant réellement versé', 'Versé'],
    ['Montant attendu', 'Attendu'],
    ['Reste à verser', 'Arriéré'],
    ['Total des arriérés', 'Arriéré'],
    ['Solde dû', 'Solde'],
    ['Coût total', 'Coût'],
    ['Montant net', 'Montant'],
    ['Prix de vente', 'Prix'],
    ['Ab cdefghijklmnopq', 'Ab cdefghijk'],
    ['Référenceinterneclient', 'Référenceint'],
  ])('%j → %j', (libelle, expected) => {
    expect(columnHeader(field(libelle), 'ignored')).toBe(expected);
  });

  it('uses the key when there is no field', () => {
    expect(columnHeader(undefined, 'code_x')).toBe('code_x');
    expect(columnHeader(undefined, 'numero_lot')).toBe('Réf.');
  });
});
