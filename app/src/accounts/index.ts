// Public surface of accounts, sign-in, locking, owner set-up and organisation identity.

export type { Rights, Role } from './roles';
export {
  COLLABORATOR_ROLES,
  DEFAULT_COLLABORATOR_ROLE,
  ROLES,
  isRole,
  rightsOfRole,
  roleChoiceLabel,
  roleLabel,
} from './roles';
export type { Account } from './types';
export {
  PBKDF2_ITERATIONS,
  checkPin,
  credentialDigest,
  credentialDigests,
  credentialHasher,
  isValidPin,
  keepPinDigits,
  newSalt,
} from './credentials';
export type { CredentialHasher, CredentialRequest } from './credentials';
export {
  COLLABORATOR_FIELDS_ERROR,
  DUPLICATE_IDENTIFIER_ERROR,
  MIN_PASSWORD_LENGTH,
  identifierTaken,
} from './accountRecords';
export type { CollaboratorInput } from './accountRecords';
export { createCollaborator, readAccounts, setUpOwner, toggleAccountActive } from './accountStore';
export type { AccountResult, ActivationResult, AlongsideAccount } from './accountStore';
export {
  DEFAULT_ORGANISATION_NAME,
  IDENTITY_KEY,
  countryMentions,
  defaultIdentity,
  identityFromStored,
  withCountry,
} from './identity';
export type { OrganisationIdentity } from './identity';
export { IDENTITY_SAVED_MESSAGE, importIdentityImage, readIdentity, saveIdentity } from './identityStore';
export type { IdentitySaveResult } from './identityStore';
export {
  HANDWRITTEN_MESSAGE,
  IDENTITY_IMAGE_ROWS,
  IMAGE_IMPORTED_MESSAGE,
  IMAGE_PICKER_ACCEPT,
  IMAGE_READ_FAILED_MESSAGE,
  readFileAsDataUrl,
  withHandwrittenSignature,
  withImportedImage,
} from './identityImages';
export type { IdentityImageRow, ImageField, ImageFlag } from './identityImages';
export {
  DEFAULT_LOCK_TEXT,
  LOCK_REASONS,
  SESSION_KEY,
  forgetSession,
  lockedState,
  readSessionUid,
  rememberSession,
  resumeSession,
  signedInState,
} from './session';
export type { SessionState } from './session';
export { LOCK_CHECK_PERIOD_MS, LOCK_DELAY_MS, watchForLocks } from './lockTimers';
export { SIGN_IN_ERRORS, signIn } from './signIn';
export { fitTitle, fitTitleElement } from './titleFit';
export type { TitleFit, TitleFitLimits } from './titleFit';
export { useSession } from './useSession';
export type { SessionControls } from './useSession';
export { EcranConnexion } from './EcranConnexion';
export type { EcranConnexionProps } from './EcranConnexion';
export { AssistantProprietaire } from './AssistantProprietaire';
export type { AssistantProprietaireProps } from './AssistantProprietaire';
