// Where the working shell stands and how it moves: navigation with its guard, Back's final pop, the
// two drawer menus and the sidebar. Pure transitions; the shell runs the effects they return.

import { canReach } from './screens';
import type { Access, ScreenKey } from './screens';
import { entryOf, popHistory, pushHistory } from './history';
import type { HistoryEntry } from './history';

export type NavigationTarget =
  | { readonly type: 'module'; readonly moduleId: string }
  | { readonly type: 'ecran'; readonly ecran: ScreenKey; readonly reinitialiser?: boolean };

export interface NavigationState {
  readonly ecran: ScreenKey;
  readonly moduleId: string;
  readonly historique: readonly HistoryEntry[];
  readonly vueModule: string;
  /** The module workspace holds a form with unsaved changes. */
  readonly modifie: boolean;
  /** Navigation held while the unsaved-changes dialog is open. */
  readonly navigationEnAttente: NavigationTarget | null;
  readonly menuPrincipalOuvert: boolean;
  readonly menuPlusOuvert: boolean;
  readonly barreLateraleMasquee: boolean;
  /** Grows at every completed navigation, so that the screen shown reloads what it displays. */
  readonly visite: number;
}

/** What the shell must do after a transition, beyond showing the new state. */
export type Effect = 'defiler-haut' | 'rafraichir-comptages';

export interface Transition {
  readonly etat: NavigationState;
  readonly effets: readonly Effect[];
}

export function initialNavigation(moduleId: string): NavigationState {
  return {
    ecran: 'accueil',
    moduleId,
    historique: [],
    vueModule: 'liste',
    modifie: false,
    navigationEnAttente: null,
    menuPrincipalOuvert: false,
    menuPlusOuvert: false,
    barreLateraleMasquee: false,
    visite: 0,
  };
}

function unchanged(etat: NavigationState): Transition {
  return { etat, effets: [] };
}

function targetEntry(target: NavigationTarget): HistoryEntry {
  return target.type === 'module' ? entryOf('module', target.moduleId) : entryOf(target.ecran, '');
}

/** Runs a navigation that has passed the guard. */
function run(etat: NavigationState, target: NavigationTarget): Transition {
  const current = entryOf(etat.ecran, etat.moduleId);
  const clearsHistory =
    target.type === 'ecran' && (target.reinitialiser === true || target.ecran === 'accueil');
  const next: NavigationState = {
    ...etat,
    historique: clearsHistory ? [] : pushHistory(etat.historique, current, targetEntry(target)),
    modifie: false,
    vueModule: 'liste',
    ecran: target.type === 'module' ? 'module' : target.ecran,
    moduleId: target.type === 'module' ? target.moduleId : etat.moduleId,
    navigationEnAttente: null,
    menuPrincipalOuvert: false,
    menuPlusOuvert: false,
    visite: etat.visite + 1,
  };
  const refreshesCounts = target.type === 'ecran' && target.ecran === 'accueil';
  return {
    etat: next,
    effets: refreshesCounts ? ['defiler-haut', 'rafraichir-comptages'] : ['defiler-haut'],
  };
}

/** Open module or go to screen: refused screens are ignored, a dirty form holds the navigation. */
export function navigate(etat: NavigationState, target: NavigationTarget, access: Access): Transition {
  if (target.type === 'ecran' && !canReach(target.ecran, access)) return unchanged(etat);
  if (etat.ecran === 'module' && etat.modifie) {
    return unchanged({
      ...etat,
      navigationEnAttente: target,
      menuPrincipalOuvert: false,
      menuPlusOuvert: false,
    });
  }
  return run(etat, target);
}

/** "Quitter sans enregistrer": the held navigation runs, the unsaved changes are dropped. */
export function leaveWithoutSaving(etat: NavigationState): Transition {
  const pending = etat.navigationEnAttente;
  if (!pending) return unchanged(etat);
  return run({ ...etat, modifie: false, navigationEnAttente: null }, pending);
}

/** "Continuer la saisie", or Back while the dialog is open. */
export function stayOnForm(etat: NavigationState): NavigationState {
  return { ...etat, navigationEnAttente: null };
}

/** Back's last step: return to the previous place without the guard and without scrolling. */
export function goBack(etat: NavigationState): Transition {
  const pop = popHistory(etat.historique, etat.ecran);
  if (!pop) return unchanged(etat);
  const { precedent, historique } = pop;
  return {
    etat: {
      ...etat,
      historique,
      ecran: precedent.ecran,
      moduleId: precedent.ecran === 'module' && precedent.moduleId ? precedent.moduleId : etat.moduleId,
      vueModule: 'liste',
      modifie: false,
      visite: etat.visite + 1,
    },
    effets: precedent.ecran === 'accueil' ? ['rafraichir-comptages'] : [],
  };
}

export function toggleMainMenu(etat: NavigationState): NavigationState {
  return { ...etat, menuPrincipalOuvert: !etat.menuPrincipalOuvert, menuPlusOuvert: false };
}

export function togglePlusMenu(etat: NavigationState): NavigationState {
  return { ...etat, menuPlusOuvert: !etat.menuPlusOuvert, menuPrincipalOuvert: false };
}

export function closeMenus(etat: NavigationState): NavigationState {
  return { ...etat, menuPrincipalOuvert: false, menuPlusOuvert: false };
}

/** Desktop only: hides or shows the sidebar. */
export function toggleSidebar(etat: NavigationState): NavigationState {
  return { ...etat, barreLateraleMasquee: !etat.barreLateraleMasquee };
}

/** The module workspace reports whether its form holds unsaved changes; the guard reads this flag. */
export function setDirty(etat: NavigationState, modifie: boolean): NavigationState {
  return etat.modifie === modifie ? etat : { ...etat, modifie };
}

/** The module workspace reports its sub-view (`liste`, `formulaire`, `fiche`…). */
export function setModuleView(etat: NavigationState, vueModule: string): NavigationState {
  return etat.vueModule === vueModule ? etat : { ...etat, vueModule };
}

/** Changes the module shown without a navigation: no history, no guard, the same visit. */
export function selectModule(etat: NavigationState, moduleId: string): NavigationState {
  return { ...etat, moduleId };
}
