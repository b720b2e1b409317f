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
