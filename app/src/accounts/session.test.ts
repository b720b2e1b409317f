import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../platform/memoryStorage';
import {
  LOCK_REASONS,
  SESSION_KEY,
  lockedState,
  readSessionUid,
  resumeSession,
  signedInState,
} from './session';
import type { Account } from './types';

function account(id: string, actif = true): Account {
  return {
    id,
    identifiant: `compte-${id}`,
    nom_complet: id,
    role: 'operateur',
    sel_hex: '0'.repeat(32),
    pin_hash_hex: '0'.repeat(64),
    actif,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

describe('resuming the window session', () => {
  const accounts = [account('a1'), account('b2', false), account('c3')];

  it.each([
    ['the remembered active account, unlocked', 'c3', 'c3', false, ''],
    ['the first account, locked, when nothing is remembered', null, 'a1', true, LOCK_REASONS.demarrage],
    ['the first account, locked, for an unknown id', 'zz', 'a1', true, LOCK_REASONS.demarrage],
    ['the first account, locked, for a revoked account', 'b2', 'a1', true, LOCK_REASONS.demarrage],
  ])('gives %s', (_case, uid, expectedId, verrouille, raison) => {
    const state = resumeSession(accounts, uid);
    expect(state.compte?.id).toBe(expectedId);
    expect(state.verrouille).toBe(verrouille);
    expect(state.raisonVerrouillage).toBe(raison);
  });

  it('shows the set-up assistant on an empty store whatever the window remembers', () => {
    for (const uid of [null, 'a1', '']) {
      const state = resumeSession([], uid);
      expect(state.compte).toBeUndefined();
      expect(state.verrouille).toBe(false);
    }
  });

  it('keeps the current account when locking and clears the reason when signing in', () => {
    const locked = lockedState(resumeSession(accounts, 'c3'), LOCK_REASONS.manuel);
    expect(locked).toMatchObject({ verrouille: true, raisonVerrouillage: LOCK_REASONS.manuel });
    expect(locked.compte?.id).toBe('c3');
    const reopened = signedInState(locked, accounts[0]!);
    expect(reopened).toMatchObject({ verrouille: false, raisonVerrouillage: '' });
    expect(reopened.compte?.id).toBe('a1');
  });

  it('treats unreadable window storage as no remembered session', () => {
    expect(readSessionUid(memoryStorage({ [SESSION_KEY]: 'a1' }, { failReads: true }))).toBeNull();
  });
});
