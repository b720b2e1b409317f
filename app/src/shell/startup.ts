// The start-up sequence of the owner's window: open the store, read the accounts and resume or lock the
// window's session, read the organisation identity and count each module's records. Its result decides
// the first top-level state, and the dashboard's first frame shows the figures kept beside the records.
// Reading them starts the check of that side data against the records without waiting for it: a table
// written past the store is rebuilt behind the first screen, and the shell reads its figures again.

import { readAccounts, readIdentity, readSessionUid, resumeSession } from '../accounts';
import type { OrganisationIdentity, SessionState } from '../accounts';
import { catalogue, today } from '../catalogue';
import { localStore } from '../store';
import type { LocalStore } from '../store';
import { readDashboardFigures } from './data/moduleCounts';
import type { DashboardAlerts, ModuleCounts } from './data/moduleCounts';

export interface StartupResult {
  store: LocalStore;
  session: SessionState;
  structure: OrganisationIdentity;
  comptages: ModuleCounts;
  alertes: DashboardAlerts;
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
  const structure = await readIdentity(store);
  const { comptages, alertes } = await readDashboardFigures(store, catalogue, today());
  return { store, session, structure, comptages, alertes };
}
