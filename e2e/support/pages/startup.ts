import type { Page } from 'playwright-core';
import { AssistantPage } from './assistant';
import { ConnexionPage, lockButton, type Credentials } from './connexion';

/** Creates the owner on a device with no account, or signs in as it, then waits for a signed-in state. */
export async function signInOrCreateOwner(page: Page, owner: Credentials): Promise<void> {
  const assistant = new AssistantPage(page);
  const connexion = new ConnexionPage(page);
  await Promise.race([connexion.waitUntilShown(), assistant.waitUntilShown()]);
  if (await assistant.ecran.isVisible()) await assistant.createOwner(owner.pin, owner.identifiant);
  else await connexion.signInAs(owner);
  await lockButton(page).waitFor();
}
