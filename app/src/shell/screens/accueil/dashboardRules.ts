import type { Rights } from '../../../accounts';

/** An empty installation offers the samples to a writer on the owner's own device. */
export function offersSampleLoading(total: number, secondaire: boolean, droits: Rights): boolean {
  return total === 0 && !secondaire && droits.peutEcrire;
}
