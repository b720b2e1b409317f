import { describe, expect, it } from 'vitest';
import { databaseName } from './schema';
import { openFreshStore } from './testing';

describe('database name', () => {
  it.each([
    ['com.korvel.quaivex', 'korvel_com_korvel_quaivex'],
    ['a-b c/d', 'korvel_a_b_c_d'],
    ['déjà.9', 'korvel_d_j__9'],
  ])('%s gives %s', (identifier, expected) => {
    expect(databaseName(identifier)).toBe(expected);
  });
});

describe('schema', () => {
  const expected: Record<string, { key: string; indexes: string[] }> = {
    comptes: { key: 'id', indexes: ['identifiant', 'role', 'actif'] },
    parametres: { key: 'cle', indexes: [] },
    journal: { key: 'id', indexes: ['horodatage', 'action', 'cible'] },
    meta: { key: 'cle', indexes: [] },
    formation: { key: 'id', indexes: ['apprenant_id', 'module_id', 'etat'] },
    dossiers_transit: {
      key: 'id',
      indexes: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'numero_dossier',
        'date_arrivee',
        'type_envoi',
        'reference_bl',
      ],
    },
    baremes_transit: {
      key: 'id',
      indexes: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'code_bareme',
        'designation',
        'categorie',
        'cout_revient',
      ],
    },
    factures_transit: {
      key: 'id',
      indexes: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'numero_facture',
        'date_facture',
        'numero_dossier',
        'nom_client',
      ],
    },
    repertoire_transit: {
      key: 'id',
      indexes: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'code_contact',
        'nom_raison_sociale',
        'categorie_contact',
        'telephone',
      ],
    },
    caisse_transit: {
      key: 'id',
      indexes: [
        'cree_le',
        'est_exemple',
        'est_formation',
        'numero_piece',
        'date_operation',
        'type_operation',
        'libelle_operation',
      ],
    },
  };

  it('creates version 7 of korvel_com_korvel_quaivex with exactly the expected stores, keys and indexes', async () => {
    const { db } = await openFreshStore();
    expect(db.name).toBe('korvel_com_korvel_quaivex');
    expect(db.version).toBe(7);
    expect([...db.objectStoreNames].sort()).toEqual(
      [...Object.keys(expected), 'ordre_listes', 'compteurs_listes', 'soldes_clients', 'lots_fiches'].sort(),
    );

    const tx = db.transaction([...db.objectStoreNames], 'readonly');
    const side = tx.objectStore('ordre_listes');
    expect(side.keyPath).toEqual(['table', 'id']);
    expect(Object.fromEntries([...side.indexNames].map((name) => [name, side.index(name).keyPath]))).toEqual({
      ordre_base: ['table', 'formation', 'modifie', 'id'],
      ordre_defaut: ['table', 'formation', 'tri', 'modifie', 'id'],
      alertes: ['table', 'formation', 'alerte'],
      libres: ['table', 'formation', 'libre'],
    });
    const groups = tx.objectStore('lots_fiches');
    expect(groups.keyPath).toEqual(['table', 'formation', 'lot']);
    expect([...groups.indexNames]).toEqual([]);
    const counters = tx.objectStore('compteurs_listes');
    expect([counters.keyPath, [...counters.indexNames]]).toEqual(['table', []]);
    const balances = tx.objectStore('soldes_clients');
    expect([balances.keyPath, [...balances.indexNames]]).toEqual(['nom', []]);
    for (const [name, { key, indexes }] of Object.entries(expected)) {
      const objectStore = tx.objectStore(name);
      expect(objectStore.keyPath, name).toBe(key);
      expect(objectStore.autoIncrement, name).toBe(false);
      expect([...objectStore.indexNames].sort(), name).toEqual([...indexes].sort());
      for (const index of indexes) expect(objectStore.index(index).keyPath).toBe(index);
    }
    await tx.done;
  });
});
