// Saving the identity from the settings screen, with the message the screen shows either way.

import { saveIdentity } from '../../../accounts';
import type { Account, OrganisationIdentity } from '../../../accounts';
import { localStore } from '../../../store';

export async function saveIdentityWithMessage(
  compte: Account,
  structure: OrganisationIdentity,
  successMessage: string,
): Promise<string> {
  try {
    await saveIdentity(await localStore(), structure, compte.identifiant);
    return successMessage;
  } catch (error) {
    return `Enregistrement impossible : ${error instanceof Error ? error.message : String(error)}`;
  }
}
