// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { readParametre } from '../store';
import type { LocalStore } from '../store';
import { readJournal } from '../store/journal/journal';
import { openFreshStore } from '../store/testing';
import { defaultIdentity, identityFromStored, withCountry } from './identity';
import {
  HANDWRITTEN_MESSAGE,
  IDENTITY_IMAGE_ROWS,
  IMAGE_IMPORTED_MESSAGE,
  IMAGE_READ_FAILED_MESSAGE,
  withHandwrittenSignature,
} from './identityImages';
import { importIdentityImage, readIdentity, saveIdentity } from './identityStore';

describe('identity defaults and overlay', () => {
  it('defaults to the Republic of the Congo in FCFA', () => {
    expect(defaultIdentity()).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: [],
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Responsable',
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
  });

  it('fills each missing field with its default and keeps the stored ones', () => {
    const identity = identityFromStored({ nomOrganisme: 'Transit Ngoma', niveaux: ['Agréé en douane'] });
    expect(identity.nomOrganisme).toBe('Transit Ngoma');
    expect(identity.niveaux).toEqual(['Agréé en douane']);
    expect(identity.villeSignature).toBe('Brazzaville');
    expect(identity.signataireFonction).toBe('Le Responsable');
  });

  it('keeps stored empty texts and images, and treats a field of the wrong kind as missing', () => {
    const identity = identityFromStored({
      nomOrganisme: '',
      villeSignature: 42,
      afficherLogo: 'oui',
      apposerCachet: true,
      niveaux: ['ok', 3],
      logoDataUrl: 'data:image/png;base64,AAAA',
    });
    expect(identity).toMatchObject({
      nomOrganisme: '',
      villeSignature: 'Brazzaville',
      afficherLogo: false,
      apposerCachet: true,
      niveaux: [],
      logoDataUrl: 'data:image/png;base64,AAAA',
    });
  });

  it.each([null, undefined, 'texte', 12])('reads %j as the defaults', (stored) => {
    expect(identityFromStored(stored)).toEqual(defaultIdentity());
  });
});

describe('country-derived fields', () => {
  it.each([
    ['CD', 'CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['SN', 'SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
    ['XX', 'CG', 'FCFA', 'République du Congo\nDevise : FCFA (XAF)'],
  ])('%s gives %s, %s', (code, paysCode, devise, mentionsDroite) => {
    const edited = { ...defaultIdentity(), mentionsDroite: 'Texte saisi à la main' };
    expect(withCountry(edited, code)).toMatchObject({ paysCode, devise, mentionsDroite });
  });
});

describe('saving the identity', () => {
  let store: LocalStore;

  beforeEach(async () => {
    store = await openFreshStore();
  });

  it('stores the identity as it stands, empty name included, with a MAJ_PARAMETRES entry', async () => {
    await saveIdentity(store, { ...defaultIdentity(), nomOrganisme: '' }, 'Admin');
    await saveIdentity(store, { ...defaultIdentity(), nomOrganisme: 'Transit Ngoma' }, undefined);
    expect((await readIdentity(store)).nomOrganisme).toBe('Transit Ngoma');
    expect(
      (await readJournal(store)).map(({ utilisateur, action, cible, details }) => [
        utilisateur,
        action,
        cible,
        details,
      ]),
    ).toEqual([
      ['Admin', 'MAJ_PARAMETRES', 'structure', ''],
      ['proprietaire', 'MAJ_PARAMETRES', 'structure', 'Transit Ngoma'],
    ]);
  });

  it('reads the defaults when nothing is stored', async () => {
    expect(await readIdentity(store)).toEqual(defaultIdentity());
  });

  it('imports an image into its row, turns its flag on and saves', async () => {
    const stamp = IDENTITY_IMAGE_ROWS.find((row) => row.champ === 'cachetDataUrl')!;
    const result = await importIdentityImage(
      store,
      defaultIdentity(),
      stamp,
      new Blob([new Uint8Array([0x89, 0x50])], { type: 'image/png' }),
      'Admin',
    );
    expect(result.ok).toBe(true);
    expect(result.message).toBe(IMAGE_IMPORTED_MESSAGE);
    expect(result.identity).toMatchObject({
      cachetDataUrl: 'data:image/png;base64,iVA=',
      apposerCachet: true,
    });
    expect(await readParametre(store, 'structure')).toEqual(result.identity);

    const handwritten = withHandwrittenSignature({ ...result.identity, apposerSignature: true });
    expect(handwritten).toMatchObject({ apposerSignature: false, apposerCachet: false });
    expect(handwritten.cachetDataUrl).toBe(result.identity.cachetDataUrl);
    expect(HANDWRITTEN_MESSAGE).toContain('Retour au manuscrit activé');
  });

  it('stores nothing when the file cannot be read', async () => {
    const before = defaultIdentity();
    const result = await importIdentityImage(
      store,
      before,
      IDENTITY_IMAGE_ROWS[0]!,
      new Blob([]),
      'Admin',
      () => Promise.reject(new Error('illisible')),
    );
    expect(result).toEqual({ ok: false, message: IMAGE_READ_FAILED_MESSAGE, identity: before });
    expect(await readParametre(store, 'structure')).toBeUndefined();
    expect(await readJournal(store)).toEqual([]);
  });
});
