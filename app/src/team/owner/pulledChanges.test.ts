import { describe, expect, it } from 'vitest';
import { applyQueue, layPulledChanges, readPulledChange } from './pulledChanges';
import type { PulledChange } from './pulledChanges';
import type { StoredRecord } from '../../store';

const upsert = (id: string, extra: Record<string, unknown> = {}) => ({
  op_uuid: `op-${id}`,
  type: 'upsert',
  table: 'caisse_transit',
  record: { id, libelle: id },
  utilisateur: 'awa',
  ...extra,
});
const del = (id: string) => ({
  op_uuid: `del-${id}`,
  type: 'delete',
  table: 'caisse_transit',
  id,
  utilisateur: 'awa',
});

describe('reading a pulled change', () => {
  it('reads upserts and deletes of the five module tables, with their author', () => {
    expect(readPulledChange(upsert('a'))).toEqual({
      applicable: true,
      change: {
        type: 'upsert',
        table: 'caisse_transit',
        record: { id: 'a', libelle: 'a', op_uuid: 'op-a' },
        utilisateur: 'awa',
      },
    });
    expect(readPulledChange({ ...del('b'), utilisateur: undefined })).toEqual({
      applicable: true,
      change: { type: 'delete', table: 'caisse_transit', id: 'b', utilisateur: 'collab_wifi' },
    });
  });

  it.each([
    ['not an object', 'texte', 'mutation_illisible', 'mutation'],
    ['a list', [upsert('a')], 'mutation_illisible', 'mutation'],
    ['an unknown type', upsert('a', { type: 'patch' }), 'type_inconnu', 'caisse_transit:a'],
    ['the accounts store', upsert('a', { table: 'comptes' }), 'table_inconnue', 'comptes:a'],
    ['the journal', { ...del('x'), table: 'journal' }, 'table_inconnue', 'journal:x'],
    ['a prototype name', upsert('a', { table: '__proto__' }), 'table_inconnue', '__proto__:a'],
    [
      'a record that is not an object',
      upsert('a', { record: 'x' }),
      'enregistrement_invalide',
      'caisse_transit',
    ],
    [
      'a record without id',
      upsert('a', { record: { libelle: 'x' } }),
      'identifiant_invalide',
      'caisse_transit',
    ],
    ['a numeric id', upsert('a', { record: { id: 5 } }), 'identifiant_invalide', 'caisse_transit'],
    ['a delete without id', { ...del('x'), id: '' }, 'identifiant_invalide', 'caisse_transit'],
  ])('can never apply %s', (_name, value, motif, cible) => {
    const reading = readPulledChange(value);
    expect(reading.applicable).toBe(false);
    if (!reading.applicable)
      expect({ motif: reading.rejet.motif, cible: reading.rejet.cible }).toEqual({ motif, cible });
  });

  it('bounds the journal target an outside table name can produce', () => {
    const reading = readPulledChange(upsert('a', { table: 'x'.repeat(5000) }));
    if (reading.applicable) throw new Error('applicable');
    expect(reading.rejet.cible.length).toBe(120);
  });
});

describe('applying the queue', () => {
  it('applies in order, sets aside what can never apply, and stops at the first failure with everything after it', async () => {
    const applied: string[] = [];
    const outcome = await applyQueue(
      [upsert('a'), upsert('z', { table: 'comptes' }), upsert('b'), del('c'), upsert('d')],
      async (change: PulledChange) => {
        const id = change.type === 'upsert' ? change.record.id : change.id;
        if (id === 'b') throw new Error('base occupée');
        applied.push(String(id));
      },
    );
    expect(applied).toEqual(['a']);
    expect(outcome.applied).toBe(1);
    expect(outcome.rejected.map((r) => r.cible)).toEqual(['comptes:z']);
    expect(outcome.remaining).toEqual([upsert('b'), del('c'), upsert('d')]);
    expect(outcome.failure).toBeInstanceOf(Error);
  });

  it('goes on past a change that can never apply', async () => {
    const outcome = await applyQueue([upsert('a', { type: 'x' }), upsert('b')], async () => undefined);
    expect(outcome).toMatchObject({ remaining: [], applied: 1 });
    expect(outcome.rejected).toHaveLength(1);
  });
});

describe('laying queued changes over tables', () => {
  it('replaces, appends and removes by id, ignoring what can never apply, without touching the input', () => {
    const tables = { caisse_transit: [{ id: 'a', v: 1 }, { id: 'c' }] as unknown as StoredRecord[] };
    const laid = layPulledChanges(tables, [
      upsert('a', { record: { id: 'a', v: 2 } }),
      upsert('b'),
      del('c'),
      upsert('x', { table: 'comptes' }),
    ]);
    expect(laid).toEqual({
      caisse_transit: [
        { id: 'a', v: 2, op_uuid: 'op-a' },
        { id: 'b', libelle: 'b', op_uuid: 'op-b' },
      ],
    });
    expect(tables.caisse_transit).toHaveLength(2);
    expect(laid.comptes).toBeUndefined();
  });
});
