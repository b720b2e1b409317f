// Public surface of the owner's side of team sharing: the controller held above the screens, the team
// screen's actions and the rules they rest on.

export { AFTER_WRITE_DELAY_MS, CYCLE_PERIOD_MS, OwnerSharing } from './ownerSharing';
export type { OwnerSharingOptions, SharingHost, SharingState } from './ownerSharing';
export { useSharingState } from './useSharingState';
export {
  TEAM_MESSAGES,
  createTeamMember,
  inviteAgain,
  revokeDevice,
  toggleAccount,
  toggleSharing,
  validateCode,
} from './teamActions';
export type { ActionContext } from './teamActions';
export { DEFAULT_WIFI_NAME, displayedInvitation, invitationMessage, localTime } from './invitations';
export type { Invitation } from './invitations';
export { connectedDevices } from './serverStatus';
export type { ConnectedDevice } from './serverStatus';
export { useOwnerSharing } from './useOwnerSharing';
export type { SharingCallbacks } from './useOwnerSharing';
