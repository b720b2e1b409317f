import { describe, expect, it } from 'vitest';
import {
  COLLABORATOR_ROLES,
  DEFAULT_COLLABORATOR_ROLE,
  rightsOfRole,
  roleChoiceLabel,
  roleLabel,
} from './roles';

describe('rights of a role', () => {
  // Columns: write, delete, team, settings, audit.
  it.each([
    ['proprietaire', [true, true, true, true, true], 'Propriétaire'],
    ['gestionnaire', [true, true, false, false, true], 'Gestionnaire'],
    ['operateur', [true, false, false, false, false], 'Opérateur'],
    ['lecteur', [false, false, false, false, false], 'Lecteur'],
    ['administrateur', [false, false, false, false, false], 'Lecteur'],
    ['Proprietaire', [false, false, false, false, false], 'Lecteur'],
    ['', [false, false, false, false, false], 'Lecteur'],
    [undefined, [false, false, false, false, false], 'Lecteur'],
    [null, [false, false, false, false, false], 'Lecteur'],
    ['constructor', [false, false, false, false, false], 'Lecteur'],
  ])('%s', (role, flags, label) => {
    const rights = rightsOfRole(role);
    expect([
      rights.peutEcrire,
      rights.peutSupprimer,
      rights.peutGererEquipe,
      rights.peutGererParametres,
      rights.peutVoirAudit,
    ]).toEqual(flags);
    expect(roleLabel(role)).toBe(label);
  });

  it('hands out a copy that callers cannot use to widen a role for everyone', () => {
    const rights = rightsOfRole('lecteur');
    rights.peutSupprimer = true;
    expect(rightsOfRole('lecteur').peutSupprimer).toBe(false);
  });

  it('offers the three collaborator roles with their choice labels, operator first chosen', () => {
    expect(COLLABORATOR_ROLES.map(roleChoiceLabel)).toEqual([
      'Gestionnaire (écriture + suppression + audit)',
      'Opérateur (saisie, sans suppression)',
      'Lecteur (consultation seule)',
    ]);
    expect(DEFAULT_COLLABORATOR_ROLE).toBe('operateur');
  });
});
