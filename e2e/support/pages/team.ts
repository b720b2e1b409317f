import type { Locator, Page } from 'playwright-core';

export interface NewCollaborator {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role?: 'gestionnaire' | 'operateur' | 'lecteur';
  telephone?: string;
}

/** The owner's team screen: sharing, devices, collaborator creation, invitation, accounts. */
export class TeamPage {
  readonly root: Locator;
  readonly badge: Locator;
  readonly toggle: Locator;
  readonly message: Locator;
  readonly invitation: Locator;
  readonly code: Locator;
  readonly link: Locator;
  readonly invitationText: Locator;
  readonly qr: Locator;
  readonly devices: Locator;
  readonly accounts: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByTestId('ecran-equipe');
    this.badge = page.getByTestId('badge-serveur-wifi');
    this.toggle = page.getByTestId('btn-toggle-wifi');
    this.message = page.getByTestId('message-equipe');
    this.invitation = page.getByTestId('bloc-invitation');
    this.code = page.getByTestId('code-invitation');
    this.link = page.getByTestId('lien-invitation');
    this.invitationText = page.getByTestId('message-invitation');
    this.qr = page.getByTestId('qr-invitation');
    this.devices = page.getByTestId('bloc-appareils');
    this.accounts = page.getByTestId('table-comptes');
  }

  /** Starts sharing and returns the server's base address shown in the badge. */
  async startSharing(): Promise<string> {
    await this.toggle.click();
    await this.page.locator('[data-testid="badge-serveur-wifi"]:text-matches("^Actif · ")').waitFor();
    return ((await this.badge.textContent()) ?? '').replace('Actif · ', '');
  }

  async createCollaborator(collaborator: NewCollaborator): Promise<{ code: string; link: string }> {
    const previous = (await this.invitation.count()) > 0 ? await this.code.textContent() : null;
    await this.page.getByTestId('input-collab-nom').fill(collaborator.nomComplet);
    await this.page.getByTestId('input-collab-identifiant').fill(collaborator.identifiant);
    await this.page.getByTestId('input-collab-mdp').fill(collaborator.motDePasse);
    await this.page.getByTestId('input-collab-pin').fill(collaborator.pin);
    if (collaborator.role) await this.page.getByTestId('select-collab-role').selectOption(collaborator.role);
    if (collaborator.telephone !== undefined) {
      await this.page.getByTestId('input-collab-whatsapp').fill(collaborator.telephone);
    }
    await this.page.getByTestId('btn-creer-collab').click();
    await this.page.waitForFunction((before) => {
      const shown = document.querySelector('[data-testid="code-invitation"]')?.textContent;
      return shown !== undefined && shown !== null && shown !== before;
    }, previous);
    return { code: (await this.code.textContent()) ?? '', link: (await this.link.textContent()) ?? '' };
  }

  accountRow(identifiant: string): Locator {
    return this.page.getByTestId(`ligne-compte-${identifiant}`);
  }

  firstAccess(identifiant: string): Locator {
    return this.page.getByTestId(`premier-acces-${identifiant}`);
  }

  deviceRows(): Locator {
    return this.page.locator('[data-testid^="ligne-appareil-"]');
  }
}
