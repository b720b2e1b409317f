import { describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../../../catalogue';
import type { FieldDefinition } from '../../../catalogue';
import { phoneColumnsOf } from './phoneColumns';
import { estimateLabelWidth, lowerCaseInSentence, presentField } from './presentation';

function fieldOf(moduleId: string, cle: string): FieldDefinition {
  const field = findModule(moduleId).champs.find((candidate) => candidate.cle === cle);
  if (!field) throw new Error(`${moduleId}.${cle} is not in the catalogue`);
  return field;
}

describe('phone columns over the catalogue', () => {
  it('pairs exactly the four couples of narrow neighbours and gives every other field the whole row', () => {
    const halves: string[] = [];
    for (const module of catalogue) {
      const presented = module.champs.map((field) => ({
        cle: field.cle,
        ...presentField(field, 'FCFA'),
      }));
      const columns = phoneColumnsOf(presented);
      expect(columns.size).toBe(module.champs.length);
      for (const field of module.champs) {
        if (columns.get(field.cle) === 'half') halves.push(`${module.id}.${field.cle}`);
      }
    }
    expect(halves).toEqual([
      'module2.marge_unitaire',
      'module2.delai_jours',
      // "N° facture" once its cut alternative is dropped: short enough to sit beside its date.
      'module3.numero_facture',
      'module3.date_facture',
      'module3.reste_a_payer',
      'module3.mode_paiement',
      'module4.ville_pays',
      'module4.statut',
    ]);
  });

  it.each([
    [
      [true, true, true],
      ['half', 'half', 'full'],
    ],
    [
      [true, false, true, true],
      ['full', 'full', 'half', 'half'],
    ],
    [
      [false, true],
      ['full', 'full'],
    ],
    [
      [true, true, true, true],
      ['half', 'half', 'half', 'half'],
    ],
  ])('compatibility %o flows as %o', (flags, expected) => {
    const fields = flags.map((compatibleDemiColonne, index) => ({ cle: `f${index}`, compatibleDemiColonne }));
    const columns = phoneColumnsOf(fields);
    expect(fields.map((field) => columns.get(field.cle))).toEqual(expected);
  });
});

describe('field presentation', () => {
  it.each([
    ['module1', 'valeur_caf', 'Valeur CAF (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
    [
      'module1',
      'importateur',
      'Client importateur',
      'Saisir client importateur',
      'Renseigner : client importateur',
    ],
    ['module1', 'type_envoi', 'Nature envoi', 'Saisir nature envoi', 'Choisir une option'],
    ['module1', 'observations', 'Navire', 'Précisions ou notes (facultatif)', 'Notes facultatives'],
    ['module2', 'delai_jours', 'Délai moyen', 'Ex. 1', 'J'],
    [
      'module2',
      'marge_unitaire',
      'Marge nette HAD',
      'Saisir marge nette HAD',
      'Calcul automatique en temps réel',
    ],
    [
      'module3',
      'montant_total',
      'Total note client (FCFA)',
      'Saisir total note client',
      'Calcul automatique en temps réel',
    ],
    [
      'module4',
      'telephone',
      'Téléphone / WhatsApp',
      'Ex. +242 06 612 34 56',
      'Renseigner : téléphone / WhatsApp',
    ],
    ['module5', 'statut', 'Validation', 'Saisir validation', 'Choisir une option'],
  ])('%s.%s', (moduleId, cle, label, placeholder, hint) => {
    const field = fieldOf(moduleId, cle);
    const presented = presentField(field, 'FCFA');
    expect(presented).toMatchObject({ label, placeholder, hint, labelComplet: field.libelle });
    expect(presented.tooltip).toBe(`${field.libelle} — ${hint}`);
  });

  it.each([
    ['module1', 'reference_bl', 'Saisir N° BL / LTA / châssis', 'Renseigner : N° BL / LTA / châssis'],
    ['module2', 'designation', 'Saisir prestation HAD', 'Renseigner : prestation HAD'],
    ['module4', 'niu_rccm', 'Saisir NIU / RCCM / agrément', 'Renseigner : NIU / RCCM / agrément'],
  ])(
    'keeps the capitals of acronyms in the placeholder and hint of %s.%s',
    (moduleId, cle, placeholder, hint) => {
      expect(presentField(fieldOf(moduleId, cle), 'FCFA')).toMatchObject({ placeholder, hint });
    },
  );

  it.each([
    ['Client importateur', 'client importateur'],
    ['À payer', 'à payer'],
    ['Réf. BAE', 'réf. BAE'],
    ['N° compte', 'N° compte'],
    ['Numéro WhatsApp', 'numéro WhatsApp'],
    ['ÉTAT', 'ÉTAT'],
  ])('writes %j in a sentence as %j', (label, expected) => {
    expect(lowerCaseInSentence(label)).toBe(expected);
  });

  it('keeps the organisation currency out of the placeholder and in the label', () => {
    const field = { cle: 'solde_final', libelle: 'Solde final', type: 'calcule' as const };
    expect(presentField(field, 'CDF')).toMatchObject({
      label: 'Solde final (CDF)',
      placeholder: 'Saisir solde final',
    });
  });

  it.each([
    ['Poids (kg)', 'texte', 'Kg'],
    ['Total (FCFA)', 'texte', 'Renseigner : total'],
    ['Code (auto)', 'texte', 'Renseigner : code'],
    ['Montant (xof)', 'montant', 'Chiffres uniquement (espaces auto)'],
  ] as const)('hint of %s', (libelle, type, hint) => {
    expect(presentField({ cle: 'x', libelle, type }, 'FCFA').hint).toBe(hint);
  });

  it.each([
    ['', 0],
    ['MW@#%', 4.6],
    ['AÉÜ', 2.04],
    ['mw', 1.56],
    ["il1!.,;:'’|()[] ", 5.12],
    ['frtj-/', 2.52],
    ['abc', 1.68],
    ['Solde dû (FCFA)', 7.8],
    // the required mark alone takes this label past the half-column limit of 8.6
    ['Solde dû (FCFA) *', 8.68],
  ])('estimated width of %j is %d em', (text, width) => {
    expect(estimateLabelWidth(text)).toBe(width);
  });

  it.each([
    ['module3', 'reste_a_payer', true],
    ['module3', 'numero_dossier', false],
    ['module3', 'montant_total', false],
    ['module2', 'categorie', false],
    ['module3', 'mode_paiement', true],
    ['module4', 'ville_pays', true],
    ['module4', 'nom_raison_sociale', false],
    ['module1', 'observations', false],
  ])('%s.%s may share a phone row: %s', (moduleId, cle, compatible) => {
    expect(presentField(fieldOf(moduleId, cle), 'FCFA').compatibleDemiColonne).toBe(compatible);
  });
});
