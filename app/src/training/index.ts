// Public surface of training: the training screen and the banner the shell shows in training mode.

export { EcranFormation } from './EcranFormation';
export type { EcranFormationProps } from './EcranFormation';
export { BanniereFormation } from './BanniereFormation';
