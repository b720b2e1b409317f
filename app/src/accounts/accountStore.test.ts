import { beforeEach, describe, expect, it } from 'vitest';
import { STORES, readParametre } from '../store';
import type { LocalStore } from '../store';
import { readJournal } from '../store/journal/journal';
import { openFreshStore } from '../store/testing';
import { COLLABORATOR_FIELDS_ERROR, DUPLICATE_IDENTIFIER_ERROR } from './accountRecords';
import type { CollaboratorInput } from './accountRecords';
import {
  OWNER_ALREADY_EXISTS,
  OWNER_IDENTIFIER_REQUIRED,
  OWNER_PIN_INVALID,
  createCollaborator,
  readAccounts,
  setUpOwner,
  toggleAccountActive,
} from './accountStore';
import { checkPin, hasherWithIterationsForTests } from './credentials';
import { defaultIdentity } from './identity';
import type { Account } from './types';

const hasher = hasherWithIterationsForTests(1000);
let store: LocalStore;

beforeEach(async () => {
  store = await openFreshStore();
});

function owner(identifiant: string, pin = '123456', signataireNom = '') {
  return setUpOwner(
    store,
    { identifiant, pin, identity: { ...defaultIdentity(), signataireNom } },
    { hasher },
  );
}

function collaborator(fields: Partial<CollaboratorInput> = {}) {
  return createCollaborator(
    store,
    {
      nomComplet: 'Awa Ndiaye',
      identifiant: 'awa',
      motDePasse: 'secret1',
      pin: '654321',
      role: 'operateur',
      telephoneWhatsapp: '',
      ...fields,
    },
    { hasher },
  );
}

function created(result: Awaited<ReturnType<typeof collaborator>>): Account {
  if (!result.valide) throw new Error(result.erreur);
  return result.compte;
}

describe('owner set-up', () => {
  it('stores the owner, the identity and the INITIALISATION entry together', async () => {
    const compte = created(await owner('  Admin  ', '120934', 'Jean Mabiala'));
    expect(compte).toMatchObject({
      identifiant: 'Admin',
      nom_complet: 'Jean Mabiala',
      role: 'proprietaire',
      actif: true,
    });
    expect(compte).not.toHaveProperty('premier_acces');
    expect(compte).not.toHaveProperty('mot_de_passe_hash_hex');
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(await checkPin(compte, '120934', hasher)).toBe(true);
    expect(await readAccounts(store)).toEqual([compte]);
    expect(await readParametre(store, 'structure')).toMatchObject({ nomOrganisme: 'Mon Entreprise' });
    const journal = await readJournal(store);
    expect(journal).toHaveLength(1);
    expect(journal[0]).toMatchObject({
      utilisateur: 'Admin',
      action: 'INITIALISATION',
      cible: 'appareil_maitre',
      details: 'Mon Entreprise',
    });
  });

  it('names the owner by the identifier when no signatory is given', async () => {
    expect(created(await owner('proprietaire')).nom_complet).toBe('proprietaire');
  });

  it('refuses a second owner and leaves the store as it was', async () => {
    created(await owner('proprietaire'));
    expect(await owner('autre')).toEqual({ valide: false, erreur: OWNER_ALREADY_EXISTS });
    expect((await readAccounts(store)).map((a) => a.identifiant)).toEqual(['proprietaire']);
    expect(await readJournal(store)).toHaveLength(1);
  });

  it.each([
    ['   ', '123456', OWNER_IDENTIFIER_REQUIRED],
    ['proprietaire', '12345', OWNER_PIN_INVALID],
    ['proprietaire', '1234567', OWNER_PIN_INVALID],
    ['proprietaire', '12345a', OWNER_PIN_INVALID],
  ])('refuses identifier %j with PIN %j and writes nothing', async (identifiant, pin, erreur) => {
    expect(await owner(identifiant, pin)).toEqual({ valide: false, erreur });
    expect(await readAccounts(store)).toEqual([]);
    expect(await readParametre(store, 'structure')).toBeUndefined();
    expect(await readJournal(store)).toEqual([]);
  });
});

describe('collaborator creation', () => {
  it('stores a lower-cased, trimmed identifier with both digests under one new salt', async () => {
    const compte = created(
      await collaborator({
        identifiant: '  Awa.N ',
        nomComplet: ' Awa Ndiaye ',
        role: 'gestionnaire',
        telephoneWhatsapp: ' +242 06 000 ',
      }),
    );
    expect(compte).toMatchObject({
      identifiant: 'awa.n',
      nom_complet: 'Awa Ndiaye',
      role: 'gestionnaire',
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242 06 000',
    });
    expect(await checkPin(compte, '654321', hasher)).toBe(true);
    expect(compte.mot_de_passe_hash_hex).toBe(await hasher('secret1', compte.sel_hex));
    expect(await readAccounts(store)).toEqual([compte]);
  });

  it('keeps two digest fields, equal, when the PIN and the password are the same', async () => {
    const compte = created(await collaborator({ motDePasse: '654321', pin: '654321' }));
    expect(compte.mot_de_passe_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(compte.mot_de_passe_hash_hex).toBe(compte.pin_hash_hex);
  });

  it('gives each account its own salt', async () => {
    const first = created(await collaborator({ identifiant: 'awa' }));
    const second = created(await collaborator({ identifiant: 'binta' }));
    expect(first.sel_hex).not.toBe(second.sel_hex);
    expect(first.pin_hash_hex).not.toBe(second.pin_hash_hex);
  });

  it('refuses Awa while awa exists', async () => {
    created(await collaborator({ identifiant: 'awa' }));
    expect(await collaborator({ identifiant: 'Awa' })).toEqual({
      valide: false,
      erreur: DUPLICATE_IDENTIFIER_ERROR,
    });
    expect((await readAccounts(store)).map((a) => a.identifiant)).toEqual(['awa']);
  });

  it('keeps the case of the owner Admin and then refuses a collaborator admin', async () => {
    expect(created(await owner('Admin')).identifiant).toBe('Admin');
    expect(await collaborator({ identifiant: ' admin ' })).toEqual({
      valide: false,
      erreur: DUPLICATE_IDENTIFIER_ERROR,
    });
    expect((await readAccounts(store)).map((a) => a.identifiant)).toEqual(['Admin']);
  });

  it('lets only one of two simultaneous submissions of the same identifier through', async () => {
    const results = await Promise.all([
      collaborator({ identifiant: 'kofi' }),
      collaborator({ identifiant: 'KOFI' }),
    ]);
    expect(results.filter((result) => result.valide)).toHaveLength(1);
    expect(await readAccounts(store)).toHaveLength(1);
  });

  it.each([
    ['an empty full name', { nomComplet: '  ' }],
    ['an empty identifier', { identifiant: ' ' }],
    ['a five-character password', { motDePasse: 'abcde' }],
    ['a five-digit PIN', { pin: '12345' }],
    ['a seven-character PIN', { pin: '1234567' }],
    ['a PIN with a letter', { pin: '12345x' }],
  ])('refuses %s and writes nothing', async (_case, fields) => {
    expect(await collaborator(fields)).toEqual({ valide: false, erreur: COLLABORATOR_FIELDS_ERROR });
    expect(await readAccounts(store)).toEqual([]);
  });
});

describe('revocation', () => {
  it('revokes then reactivates with two journal entries and unchanged credentials', async () => {
    const compte = created(await collaborator({ identifiant: 'awa', role: 'lecteur' }));
    const revoked = await toggleAccountActive(store, compte.id, 'Admin');
    expect(revoked).toMatchObject({ ok: true, message: 'Accès de awa révoqué immédiatement.' });
    expect((await readAccounts(store))[0]?.actif).toBe(false);
    const reactivated = await toggleAccountActive(store, compte.id, undefined);
    expect(reactivated).toMatchObject({ ok: true, message: 'Compte awa réactivé.' });
    const [stored] = await readAccounts(store);
    expect(stored).toEqual(compte);
    expect(
      (await readJournal(store)).map(({ utilisateur, action, cible, details }) => [
        utilisateur,
        action,
        cible,
        details,
      ]),
    ).toEqual([
      ['Admin', 'REVOCATION_COLLAB', 'awa', 'lecteur'],
      ['proprietaire', 'REACTIVATION_COLLAB', 'awa', 'lecteur'],
    ]);
  });

  it('never revokes the owner', async () => {
    const compte = created(await owner('proprietaire'));
    expect(await toggleAccountActive(store, compte.id, 'proprietaire')).toEqual({ ok: false });
    expect((await readAccounts(store))[0]?.actif).toBe(true);
    expect((await readJournal(store)).map((entry) => entry.action)).toEqual(['INITIALISATION']);
  });

  it('ignores an unknown account', async () => {
    expect(await toggleAccountActive(store, 'absent', 'proprietaire')).toEqual({ ok: false });
    expect(await store.db.count(STORES.journal)).toBe(0);
  });
});
