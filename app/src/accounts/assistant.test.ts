import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../platform/memoryStorage';
import {
  DRAFT_KEY,
  INITIAL_DRAFT,
  draftFromText,
  draftToText,
  readDraft,
  submitAssistant,
  writeDraft,
} from './assistant';

describe('assistant submission', () => {
  it('finishes at once from step 1 with the initial values', () => {
    const submission = submitAssistant(INITIAL_DRAFT, '482913');
    expect(submission).toEqual({
      identifiant: 'proprietaire',
      pin: '482913',
      identity: {
        nomOrganisme: 'Mon Entreprise',
        niveaux: [],
        paysCode: 'CG',
        devise: 'FCFA',
        mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
        villeSignature: 'Brazzaville',
        signataireTitre: '',
        signataireNom: '',
        signataireFonction: 'Le Directeur',
        afficherLogo: false,
        apposerSignature: false,
        apposerCachet: false,
      },
    });
  });

  it('trims what was typed and falls back to the defaults for empty fields', () => {
    const submission = submitAssistant(
      {
        identifiant: '  Admin ',
        nomOrganisme: '   ',
        paysCode: 'CD',
        villeSignature: ' ',
        signataireNom: '  Jean Mabiala ',
        signataireFonction: '',
      },
      '000000',
    );
    expect(submission).toMatchObject({
      identifiant: 'Admin',
      identity: {
        nomOrganisme: 'Mon Entreprise',
        paysCode: 'CD',
        devise: 'CDF',
        mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
        villeSignature: 'Brazzaville',
        signataireNom: 'Jean Mabiala',
        signataireFonction: 'Le Responsable',
      },
    });
  });

  it.each([
    ['  ', '123456', "L'identifiant Propriétaire est obligatoire."],
    ['', '12', "L'identifiant Propriétaire est obligatoire."],
    ['proprietaire', '', 'Le code PIN doit comporter exactement 6 chiffres.'],
    ['proprietaire', '12345a', 'Le code PIN doit comporter exactement 6 chiffres.'],
  ])('refuses identifier %j with PIN %j', (identifiant, pin, erreur) => {
    expect(submitAssistant({ ...INITIAL_DRAFT, identifiant }, pin)).toEqual({ erreur });
  });
});

describe('assistant draft', () => {
  it('round-trips every field and the step as typed, never a PIN', () => {
    const draft = {
      ...INITIAL_DRAFT,
      etape: 2 as const,
      nomOrganisme: ' Transit Ngoma ',
      signataireFonction: '',
    };
    const text = draftToText({ ...draft, pin: '123456' } as typeof draft);
    expect(text).not.toContain('123456');
    expect(JSON.parse(text)).not.toHaveProperty('pin');
    expect(draftFromText(text)).toEqual(draft);
  });

  it.each([
    ['nothing stored', null],
    ['broken JSON', '{"etape":2,'],
    ['an array', '[2]'],
    ['a number', '7'],
  ])('starts from the initial values with %s', (_case, text) => {
    expect(draftFromText(text)).toEqual(INITIAL_DRAFT);
  });

  it('takes each usable field and ignores the rest', () => {
    expect(
      draftFromText(
        '{"etape":"2","identifiant":"","paysCode":12,"villeSignature":"Pointe-Noire","autre":"x"}',
      ),
    ).toEqual({ ...INITIAL_DRAFT, identifiant: '', villeSignature: 'Pointe-Noire' });
  });

  it.each([
    [1, 1],
    [2, 2],
    [3, 2],
    [1.6, 2],
    [1.4, 1],
    [0, 1],
    [-4, 1],
  ])('takes the stored step %d as step %d', (etape, attendue) => {
    expect(draftFromText(JSON.stringify({ etape })).etape).toBe(attendue);
  });

  it('never stops the assistant when storage fails', () => {
    const failing = memoryStorage(
      { [DRAFT_KEY]: draftToText({ ...INITIAL_DRAFT, etape: 2 }) },
      { failReads: true, failWrites: true },
    );
    expect(readDraft(failing)).toEqual(INITIAL_DRAFT);
    expect(() => writeDraft(INITIAL_DRAFT, failing)).not.toThrow();
  });
});
