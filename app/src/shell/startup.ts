// The start-up sequence of the owner's window: open the store, read the accounts and resume or lock the
// window's session, read the organisation identity. Its result decides the first top-level state.

import { readAccounts, readIdentity, readSessionUid, resumeSession } from '../accounts';
import type { OrganisationIdentity, SessionState } from '../accounts';
import { localStore } from '../store';
import type { LocalStore } from '../store';

export interface StartupResult {
  store: LocalStore;
  session: SessionState;
  structure: OrganisationIdentity;
}

export interface StartupSources {
  openStore: () => Promise<LocalStore>;
  sessionUid: () => string | null;
}

const windowSources: StartupSources = { openStore: localStore, sessionUid: () => readSessionUid() };

export async function runStartup(sources: StartupSources = windowSources): Promise<StartupResult> {
  const store = await sources.openStore();
  const comptes = await readAccounts(store);
  // With no account the set-up assistant shows, whatever the window remembers.
  const session = resumeSession(comptes, comptes.length > 0 ? sources.sessionUid() : null);
  return { store, session, structure: await readIdentity(store) };
}
