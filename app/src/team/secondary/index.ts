// Public surface of a collaborator's device for the shell.

export { startSecondaryDevice } from './startup';
export type { DemarrageSecondaire } from './startup';
export type { InfoMaitre } from './detection';
export { SecondaryDevice, SECONDARY_MESSAGES, TOKEN_KEY } from './secondaryDevice';
export type { ChangementDistant, EtatSecondaire, ReponseDistante } from './secondaryDevice';
export { useSecondaryDevice } from './useSecondaryDevice';
export { EcranRejoindreEquipe } from './EcranRejoindreEquipe';
export type { EcranRejoindreEquipeProps } from './EcranRejoindreEquipe';
export { BanniereWifi } from './BanniereWifi';
export type { BanniereWifiProps } from './BanniereWifi';
