import { beforeEach, describe, expect, it } from 'vitest';
import { LOCK_REASONS, defaultIdentity, setUpOwner } from '../accounts';
import type { Account } from '../accounts';
import { hasherWithIterationsForTests } from '../accounts/credentials';
import { saveRecord, writeParametre } from '../store';
import type { LocalStore } from '../store';
import { openFreshStore } from '../store/testing';
import { runStartup } from './startup';

let store: LocalStore;

beforeEach(async () => {
  store = await openFreshStore();
});

const start = (uid: string | null) => runStartup({ openStore: async () => store, sessionUid: () => uid });

async function createOwner(): Promise<Account> {
  const result = await setUpOwner(
    store,
    {
      identifiant: 'proprietaire',
      pin: '123456',
      identity: { ...defaultIdentity(), nomOrganisme: 'Transit Ngoma' },
    },
    { hasher: hasherWithIterationsForTests(10) },
  );
  if (!result.valide) throw new Error(result.erreur);
  return result.compte;
}

describe('start-up sequence', () => {
  it('leads to the set-up assistant on an empty store, whatever the window remembers', async () => {
    const { session, structure } = await start('un-ancien-compte');
    expect(session.compte).toBeUndefined();
    expect(session.verrouille).toBe(false);
    expect(structure).toEqual(defaultIdentity());
  });

  it('resumes the remembered owner unlocked, with the stored identity', async () => {
    const owner = await createOwner();
    const { session, structure } = await start(owner.id);
    expect(session).toMatchObject({ verrouille: false, raisonVerrouillage: '' });
    expect(session.compte?.id).toBe(owner.id);
    expect(structure.nomOrganisme).toBe('Transit Ngoma');
  });

  it.each([null, 'inconnu'])('locks a new window (remembered: %j) with the start-up reason', async (uid) => {
    const owner = await createOwner();
    const { session } = await start(uid);
    expect(session).toMatchObject({ verrouille: true, raisonVerrouillage: LOCK_REASONS.demarrage });
    expect(session.compte?.id).toBe(owner.id);
  });

  it('reads an identity stored without a city with the default city', async () => {
    await createOwner();
    await writeParametre(store, 'structure', { nomOrganisme: 'Transit Ngoma' });
    const { structure } = await start(null);
    expect(structure).toMatchObject({ nomOrganisme: 'Transit Ngoma', villeSignature: 'Brazzaville' });
  });

  it('counts the records of each module before the first screen, training records left out', async () => {
    const owner = await createOwner();
    await saveRecord(store, 'dossiers_transit', { numero_dossier: 'D-1' }, 'proprietaire');
    await saveRecord(store, 'dossiers_transit', { numero_dossier: 'D-2' }, 'proprietaire');
    await saveRecord(store, 'dossiers_transit', { numero_dossier: 'F-1' }, 'proprietaire', true);
    const { comptages } = await start(owner.id);
    expect(comptages).toMatchObject({ module1: 2, module2: 0 });
    expect(Object.keys(comptages)).toHaveLength(5);
  });
});
