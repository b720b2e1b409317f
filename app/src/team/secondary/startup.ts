// Step one of the window's start: is this a collaborator's browser? If so, the session this tab keeps
// is resumed before the first screen, and the local store is never opened for the owner's data.

import { hasHost } from '../../platform/host';
import { detectSecondaryMode, PAGE_MARK_SELECTOR } from './detection';
import type { InfoMaitre } from './detection';
import { SecondaryDevice } from './secondaryDevice';
import { withSnapshotWorker } from './snapshotWorkerClient';
import { wifiApi } from './wifiApi';

export interface DemarrageSecondaire {
  readonly device: SecondaryDevice;
  readonly invite: string;
  readonly info?: InfoMaitre;
}

/** Undefined when this window is not a secondary device. */
export async function startSecondaryDevice(): Promise<DemarrageSecondaire | undefined> {
  const api = wifiApi();
  const detection = await detectSecondaryMode({
    url: window.location.href,
    hote: hasHost(),
    marquee: document.querySelector(PAGE_MARK_SELECTOR) !== null,
    api,
  });
  if (!detection.secondaire) return undefined;
  const device = new SecondaryDevice(withSnapshotWorker(api));
  await device.demarrer();
  return { device, invite: detection.invite, ...(detection.info ? { info: detection.info } : {}) };
}
