import { describe, expect, it } from 'vitest';
import { rightsOfRole } from '../../accounts';
import { findModule } from '../../catalogue';
import { defaultModuleLayout, defaultOrientations } from '../../documents';
import { defaultListMemory } from '../data/listMemory';
import { initialWorkspace, transition } from '../state/workspaceState';
import type { WorkspaceEvent, WorkspaceState } from '../state/workspaceState';
import { blankSheetOrientation, orientationFor } from './documents';

function start(): WorkspaceState {
  return initialWorkspace({
    droits: rightsOfRole('lecteur'),
    memoire: defaultListMemory(findModule('module1')),
    layout: defaultModuleLayout(),
    orientations: { ...defaultOrientations(), vierge: 'portrait' },
  });
}

const after = (etat: WorkspaceState, ...evenements: WorkspaceEvent[]) =>
  evenements.reduce((current, evenement) => transition(current, evenement).etat, etat);

describe('documents in the workspace state', () => {
  it('a preview is a sub-view: opened over the view, closed by Back before the view is left', () => {
    const demande = { titre: 'État', ids: ['a', 'b'], typeDocument: 'liste' } as const;
    const open = after(start(), { type: 'basculer-outils' }, { type: 'ouvrir-apercu', ...demande });
    expect(open.sousVue).toEqual({ type: 'apercu', ...demande });
    expect(open.outilsOuverts).toBe(false);
    expect(after(open, { type: 'retour', dialogueFormulaire: null }).sousVue).toBeNull();
  });

  it('blank sheets use their own orientation until the list orientation is chosen here', () => {
    const etat = start();
    expect(blankSheetOrientation(etat)).toBe('portrait');
    const ficheChosen = after(etat, {
      type: 'orientation-choisie',
      document: 'fiche',
      orientation: 'landscape',
    });
    expect(blankSheetOrientation(ficheChosen)).toBe('portrait');
    const listChosen = after(ficheChosen, {
      type: 'orientation-choisie',
      document: 'liste',
      orientation: 'landscape',
    });
    expect(blankSheetOrientation(listChosen)).toBe('landscape');
    expect(orientationFor(listChosen, 'fiche')).toBe('landscape');
    expect(orientationFor(etat, 'liste')).toBe('landscape');
  });
});
