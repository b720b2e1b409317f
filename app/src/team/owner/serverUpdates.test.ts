import { describe, expect, it } from 'vitest';
import type { Account } from '../../accounts';
import type { Invitation } from './invitations';
import { accountsToStore, mergeInvitations } from './serverUpdates';

const awa: Account = {
  id: 'a1',
  identifiant: 'awa',
  nom_complet: 'Awa Diallo',
  role: 'operateur',
  sel_hex: '0'.repeat(32),
  pin_hash_hex: '1'.repeat(64),
  mot_de_passe_hash_hex: '2'.repeat(64),
  actif: true,
  premier_acces: true,
  telephone_whatsapp: '',
  cree_le: '2026-11-29T08:00:00.000Z',
};

describe('accounts changed on the server', () => {
  const personalised = {
    ...awa,
    sel_hex: 'f'.repeat(32),
    pin_hash_hex: 'e'.repeat(64),
    mot_de_passe_hash_hex: 'd'.repeat(64),
    premier_acces: false,
  };

  it('takes the new credentials and the first-access flag', () => {
    expect(accountsToStore([awa], [personalised])).toEqual([personalised]);
  });

  it('keeps a revocation and a role decided on this device since the last push', () => {
    const revoked = { ...awa, actif: false, role: 'lecteur' };
    expect(accountsToStore([revoked], [personalised])).toEqual([
      { ...personalised, actif: false, role: 'lecteur' },
    ]);
  });

  it('writes nothing for accounts the server did not change, and skips elements that are not accounts', () => {
    expect(accountsToStore([awa], [awa, null, 'x', { id: '' }, { nom: 'sans id' }])).toEqual([]);
  });

  it('adds an account this device does not hold', () => {
    const other = { ...awa, id: 'b2', identifiant: 'binta' };
    expect(accountsToStore([awa], [other])).toEqual([other]);
  });
});

function inv(code: string, statut: string, cree: string): Invitation {
  return {
    code,
    collaborateur_id: 'a1',
    identifiant: 'awa',
    nom_complet: 'Awa',
    telephone_whatsapp: '',
    lien_local: '',
    cree_le: cree,
    expire_le: cree,
    expire_le_ms: 0,
    statut,
  };
}

describe('invitations changed on the server', () => {
  it('moves statuses forward only, keeps the newer local ones, newest first, within the limit', () => {
    const local = [
      inv('333333', 'active', '2026-11-29T08:03:00.000Z'),
      inv('222222', 'consommee', '2026-11-29T08:02:00.000Z'),
      inv('111111', 'active', '2026-11-29T08:01:00.000Z'),
    ];
    const server = [
      inv('222222', 'reservee', '2026-11-29T08:02:00.000Z'),
      inv('111111', 'reservee', '2026-11-29T08:01:00.000Z'),
      inv('000000', 'expiree', '2026-11-29T08:00:00.000Z'),
    ];
    expect(mergeInvitations(local, server, 30).map((i) => [i.code, i.statut])).toEqual([
      ['333333', 'active'],
      ['222222', 'consommee'],
      ['111111', 'reservee'],
      ['000000', 'expiree'],
    ]);
    expect(mergeInvitations(local, server, 2).map((i) => i.code)).toEqual(['333333', '222222']);
  });
});
