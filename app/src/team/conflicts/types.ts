// A record changed on two sides: found by a collaborator's change answered 409 by the owner's device
// ("wifi"), or by importing a synchronisation package ("paquet").

import type { StoredRecord } from '../../store';

export type SourceConflit = 'wifi' | 'paquet';

export interface Conflit {
  readonly id: string;
  readonly table: string;
  /** The version of this device. */
  readonly local: StoredRecord;
  /** The version of the other side. */
  readonly distant: StoredRecord;
  readonly source: SourceConflit;
}

export type ChoixConflit = 'local' | 'distant';
