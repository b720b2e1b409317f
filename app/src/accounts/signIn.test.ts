import { describe, expect, it } from 'vitest';
import { hasherWithIterationsForTests } from './credentials';
import { SIGN_IN_ERRORS, initialAccountField, pinStatusText, signIn } from './signIn';
import type { Account } from './types';

const hasher = hasherWithIterationsForTests(1000);
const SALT = '0f1e2d3c4b5a69788796a5b4c3d2e1f0';

async function account(identifiant: string, pin: string, actif = true, id = identifiant): Promise<Account> {
  return {
    id,
    identifiant,
    nom_complet: identifiant,
    role: identifiant === 'Admin' ? 'proprietaire' : 'operateur',
    sel_hex: SALT,
    pin_hash_hex: await hasher(pin, SALT),
    actif,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

describe('sign-in', async () => {
  const accounts = [await account('Admin', '111111'), await account('awa', '222222', false)];

  it.each([
    ['an empty account field', '   ', '111111', SIGN_IN_ERRORS.identifiantVide, false],
    ['a short PIN', 'Admin', '11111', SIGN_IN_ERRORS.pinInvalide, false],
    ['an unknown identifier', 'kofi', '111111', SIGN_IN_ERRORS.introuvable, false],
    ['a revoked account with its right PIN', 'awa', '222222', SIGN_IN_ERRORS.revoque, false],
    ['a wrong PIN', 'Admin', '111112', SIGN_IN_ERRORS.pinIncorrect, true],
  ])('refuses %s', async (_case, champ, pin, erreur, viderPin) => {
    expect(await signIn(accounts, champ, pin, hasher)).toEqual({ erreur, viderPin });
  });

  it.each(['Admin', 'ADMIN', '  admin '])('signs %j in as the owner', async (champ) => {
    const outcome = await signIn(accounts, champ, '111111', hasher);
    expect('compte' in outcome && outcome.compte.id).toBe('Admin');
  });

  it('lets a right PIN in at once after three wrong ones', async () => {
    for (const wrong of ['000000', '123456', '999999']) {
      expect(await signIn(accounts, 'Admin', wrong, hasher)).toEqual({
        erreur: 'Code PIN incorrect. Veuillez réessayer.',
        viderPin: true,
      });
    }
    expect(await signIn(accounts, 'Admin', '111111', hasher)).toEqual({ compte: accounts[0] });
  });

  it('picks the first of two accounts that differ only by case, in store order', async () => {
    const twins = [await account('Kofi', '333333', true, 'a'), await account('kofi', '444444', true, 'b')];
    expect(await signIn(twins, 'kofi', '444444', hasher)).toMatchObject({
      erreur: SIGN_IN_ERRORS.pinIncorrect,
    });
    expect(await signIn(twins, 'KOFI', '333333', hasher)).toEqual({ compte: twins[0] });
  });
});

describe('sign-in screen values', async () => {
  const revoked = await account('awa', '1', false);
  const active = await account('binta', '1');

  it.each([
    ['the first active account', [revoked, active], 'binta'],
    ['the first account when none is active', [revoked], 'awa'],
    ['nothing without accounts', [], ''],
  ])('starts the account field with %s', (_case, accounts, expected) => {
    expect(initialAccountField(accounts)).toBe(expected);
  });

  it.each([
    [0, false, 'Saisissez vos 6 chiffres'],
    [1, false, '1 / 6 chiffres saisis'],
    [5, false, '5 / 6 chiffres saisis'],
    [6, false, 'PIN complet — prêt à déverrouiller'],
    [6, true, 'Vérification sécurisée…'],
    [0, true, 'Vérification sécurisée…'],
  ])('%i digits, busy %s: %s', (digits, busy, text) => {
    expect(pinStatusText(digits, busy)).toBe(text);
  });
});
