import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { realRecord, sampleRecords } from '../testing';
import { ficheHeading, ficheItems } from './ficheItems';

const module1 = findModule('module1');

describe('record view', () => {
  const [sample] = sampleRecords('module1');

  it('names the record by its first column, else by the start of its id', () => {
    expect(ficheHeading(module1, sample!)).toBe('Fiche Dossier transit — KTX-2026-001');
    expect(ficheHeading(module1, realRecord('0123456789abcdef', '1'))).toBe(
      'Fiche Dossier transit — 01234567',
    );
  });

  it('shows every field in order, amounts in the money format, missing values as a dash', () => {
    const items = ficheItems(module1, { ...sample!, reference_bl: '' }, 'FCFA');
    expect(items.map((item) => item.field.cle)).toEqual(module1.champs.map((field) => field.cle));
    const byKey = Object.fromEntries(items.map((item) => [item.field.cle, item]));
    expect(byKey.valeur_caf).toMatchObject({ texte: '18 500 000 FCFA', label: 'Valeur CAF (FCFA)' });
    expect(byKey.reference_bl?.texte).toBe('—');
    expect(byKey.statut?.texte).toBe('Déclaration SYDONIA déposée');
  });

  it('on the phone, text areas and values over 26 characters take the whole row', () => {
    const items = ficheItems(module1, sample!, 'FCFA');
    const wide = items.filter((item) => item.pleineLigne).map((item) => item.field.cle);
    expect(wide).toEqual(['importateur', 'regime_douane', 'statut', 'observations']);
  });
});
