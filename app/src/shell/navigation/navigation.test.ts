import { describe, expect, it } from 'vitest';
import { rightsOfRole } from '../../accounts';
import { backStep } from './backRequest';
import type { OpenThings } from './backRequest';
import { HISTORY_LIMIT, popHistory, pushHistory, sameEntry } from './history';
import {
  closeMenus,
  goBack,
  initialNavigation,
  leaveWithoutSaving,
  navigate,
  selectModule,
  setDirty,
  setModuleView,
  stayOnForm,
  toggleMainMenu,
  togglePlusMenu,
  toggleSidebar,
} from './navigationState';
import type { NavigationState, NavigationTarget } from './navigationState';
import { canReach, SCREENS } from './screens';
import type { ScreenKey } from './screens';

const owner = { droits: rightsOfRole('proprietaire'), secondaire: false };
const toScreen = (ecran: ScreenKey, reinitialiser = false): NavigationTarget => ({
  type: 'ecran',
  ecran,
  reinitialiser,
});
const toModule = (moduleId: string): NavigationTarget => ({ type: 'module', moduleId });

function walk(targets: NavigationTarget[], start = initialNavigation('module1')): NavigationState {
  return targets.reduce((etat, target) => navigate(etat, target, owner).etat, start);
}

describe('history stack', () => {
  it('treats an absent module id like an empty one', () => {
    expect(sameEntry({ ecran: 'aide' }, { ecran: 'aide', moduleId: '' })).toBe(true);
    expect(
      sameEntry({ ecran: 'module', moduleId: 'module1' }, { ecran: 'module', moduleId: 'module2' }),
    ).toBe(false);
  });

  it('keeps the 40 most recent places after 41 navigations', () => {
    const targets = Array.from({ length: 41 }, (_, i) =>
      i % 2 === 0 ? toModule('module2') : toScreen('aide'),
    );
    const etat = walk(targets);
    expect(etat.historique).toHaveLength(HISTORY_LIMIT);
    // The first push (accueil) is the one dropped.
    expect(etat.historique[0]).toEqual({ ecran: 'module', moduleId: 'module2' });
    expect(etat.historique[39]).toEqual({ ecran: 'aide' });
    expect(etat.ecran).toBe('module');
  });

  it('does not grow when the same module is opened twice in a row', () => {
    const etat = walk([toModule('module3'), toModule('module3')]);
    expect(etat.historique).toEqual([{ ecran: 'accueil' }]);
  });

  it('pushes the module entry with its id when leaving a module', () => {
    const etat = walk([toModule('module3'), toModule('module4'), toScreen('aide')]);
    expect(etat.historique).toEqual([
      { ecran: 'accueil' },
      { ecran: 'module', moduleId: 'module3' },
      { ecran: 'module', moduleId: 'module4' },
    ]);
  });

  it('empties the stack when going home or with the reset flag', () => {
    const deep = walk([toModule('module2'), toScreen('aide'), toScreen('apropos')]);
    expect(navigate(deep, toScreen('accueil'), owner).etat.historique).toEqual([]);
    const reset = navigate(deep, toScreen('journal', true), owner).etat;
    expect(reset.historique).toEqual([]);
    expect(reset.ecran).toBe('journal');
  });

  it.each([
    ['last entry when there is one', [{ ecran: 'aide' as const }], 'apropos' as const, { ecran: 'aide' }, 0],
    ['home from elsewhere when empty', [], 'apropos' as const, { ecran: 'accueil' }, 0],
    ['home from a module when empty', [], 'module' as const, { ecran: 'accueil' }, 0],
  ])('pops the %s', (_label, stack, ecran, precedent, remaining) => {
    const pop = popHistory(stack, ecran);
    expect(pop?.precedent).toEqual(precedent);
    expect(pop?.historique).toHaveLength(remaining);
  });

  it('has nowhere to go from home with an empty stack', () => {
    expect(popHistory([], 'accueil')).toBeUndefined();
  });

  it('pushHistory never returns the caller’s array', () => {
    const stack = [{ ecran: 'aide' as const }];
    const pushed = pushHistory(stack, { ecran: 'apropos' }, { ecran: 'apropos' });
    expect(pushed).toEqual(stack);
    expect(pushed).not.toBe(stack);
  });
});

describe('navigation', () => {
  it('opens a module on its list, closes the menus and scrolls up', () => {
    const open = toggleMainMenu(initialNavigation('module1'));
    const { etat, effets } = navigate({ ...open, vueModule: 'fiche' }, toModule('module5'), owner);
    expect(etat).toMatchObject({
      ecran: 'module',
      moduleId: 'module5',
      vueModule: 'liste',
      menuPrincipalOuvert: false,
    });
    expect(effets).toEqual(['defiler-haut']);
  });

  it('refreshes the counts when going home', () => {
    const away = walk([toScreen('aide')]);
    expect(navigate(away, toScreen('accueil'), owner).effets).toContain('rafraichir-comptages');
  });

  it.each([
    ['lecteur', false, { parametres: false, equipe: false, journal: false, aide: true, formation: true }],
    ['operateur', false, { parametres: false, equipe: false, journal: false, aide: true, formation: true }],
    ['gestionnaire', false, { parametres: false, equipe: false, journal: true, aide: true, formation: true }],
    ['proprietaire', false, { parametres: true, equipe: true, journal: true, aide: true, formation: true }],
    ['proprietaire', true, { parametres: false, equipe: false, journal: false, aide: true, formation: true }],
    ['inconnu', false, { parametres: false, equipe: false, journal: false, aide: true, formation: true }],
  ])('gates the screens of a %s (secondary device: %s)', (role, secondaire, expected) => {
    const access = { droits: rightsOfRole(role), secondaire };
    for (const [ecran, allowed] of Object.entries(expected)) {
      expect(canReach(ecran as ScreenKey, access)).toBe(allowed);
      const start = initialNavigation('module1');
      const { etat, effets } = navigate(start, toScreen(ecran as ScreenKey), access);
      expect(etat.ecran).toBe(allowed ? ecran : 'accueil');
      expect(effets.length > 0).toBe(allowed);
    }
  });
});

describe('navigation guard', () => {
  const dirtyForm = (): NavigationState => ({
    ...walk([toModule('module2')]),
    vueModule: 'formulaire',
    modifie: true,
  });

  it('holds the navigation and closes the menus while the form is dirty', () => {
    const { etat, effets } = navigate(toggleMainMenu(dirtyForm()), toScreen('aide'), owner);
    expect(etat).toMatchObject({ ecran: 'module', modifie: true, menuPrincipalOuvert: false });
    expect(etat.navigationEnAttente).toEqual(toScreen('aide'));
    expect(effets).toEqual([]);
  });

  it('also holds opening another module, and ignores refused screens first', () => {
    expect(navigate(dirtyForm(), toModule('module4'), owner).etat.navigationEnAttente).toEqual(
      toModule('module4'),
    );
    const reader = { droits: rightsOfRole('lecteur'), secondaire: false };
    expect(navigate(dirtyForm(), toScreen('parametres'), reader).etat.navigationEnAttente).toBeNull();
  });

  it('"Continuer la saisie" keeps the form as it is', () => {
    const held = navigate(dirtyForm(), toScreen('aide'), owner).etat;
    const kept = stayOnForm(held);
    expect(kept).toMatchObject({
      ecran: 'module',
      vueModule: 'formulaire',
      modifie: true,
      navigationEnAttente: null,
    });
  });

  it('"Quitter sans enregistrer" runs the held navigation', () => {
    const held = navigate(dirtyForm(), toScreen('aide'), owner).etat;
    const { etat } = leaveWithoutSaving(held);
    expect(etat).toMatchObject({ ecran: 'aide', modifie: false, navigationEnAttente: null });
    expect(etat.historique.at(-1)).toEqual({ ecran: 'module', moduleId: 'module2' });
  });

  it('lets navigation through when the dirty flag is off', () => {
    const clean = { ...dirtyForm(), modifie: false };
    expect(navigate(clean, toScreen('aide'), owner).etat.ecran).toBe('aide');
  });
});

describe('going back', () => {
  it('returns to the previous module without the guard and without scrolling', () => {
    const etat = { ...walk([toModule('module2'), toScreen('aide')]), modifie: false };
    const back = goBack(etat);
    expect(back.etat).toMatchObject({
      ecran: 'module',
      moduleId: 'module2',
      historique: [{ ecran: 'accueil' }],
    });
    expect(back.effets).toEqual([]);
  });

  it('refreshes the counts when arriving home, and does nothing from home with no history', () => {
    expect(goBack(walk([toScreen('apropos')])).effets).toEqual(['rafraichir-comptages']);
    const home = initialNavigation('module1');
    expect(goBack(home).etat).toBe(home);
  });
});

describe('drawer menus', () => {
  it('keeps at most one menu open', () => {
    const main = toggleMainMenu(initialNavigation('module1'));
    const plus = togglePlusMenu(main);
    expect([plus.menuPrincipalOuvert, plus.menuPlusOuvert]).toEqual([false, true]);
    const mainAgain = toggleMainMenu(plus);
    expect([mainAgain.menuPrincipalOuvert, mainAgain.menuPlusOuvert]).toEqual([true, false]);
    expect(closeMenus(mainAgain).menuPrincipalOuvert).toBe(false);
  });
});

describe('what the workspace and the header report', () => {
  const inModule = walk([toScreen('aide'), toModule('module2')]);
  it.each<[string, (etat: NavigationState) => NavigationState, Partial<NavigationState>]>([
    ['the sidebar hides', toggleSidebar, { barreLateraleMasquee: true }],
    [
      'the sidebar shows again',
      (etat) => toggleSidebar(toggleSidebar(etat)),
      { barreLateraleMasquee: false },
    ],
    ['the form becomes dirty', (etat) => setDirty(etat, true), { modifie: true }],
    ['the form is saved', (etat) => setDirty(setDirty(etat, true), false), { modifie: false }],
    ['the record view opens', (etat) => setModuleView(etat, 'fiche'), { vueModule: 'fiche' }],
    ['training selects a module', (etat) => selectModule(etat, 'module4'), { moduleId: 'module4' }],
  ])('%s, and nothing else moves', (_label, transition, changed) => {
    const next = transition(inModule);
    expect(next).toEqual({ ...inModule, ...changed });
  });

  it('keeps the same state when a report changes nothing, so the shell does not draw again', () => {
    expect(setDirty(inModule, false)).toBe(inModule);
    expect(setModuleView(inModule, 'liste')).toBe(inModule);
  });

  it('lets the guard see a dirty form reported by the workspace', () => {
    const held = navigate(setDirty(inModule, true), toScreen('aide'), owner).etat;
    expect(held.navigationEnAttente).toEqual(toScreen('aide'));
    expect(held.ecran).toBe('module');
  });
});

describe('back request order', () => {
  const nothing: OpenThings = {
    calendrierOuvert: false,
    dialogueProtectionOuvert: false,
    dialogueSauvegardeOuvert: false,
    conflitsEnAttente: false,
    menuOuvert: false,
  };
  it.each([
    [{ calendrierOuvert: true, dialogueProtectionOuvert: true, menuOuvert: true }, 'fermer-calendrier'],
    [{ dialogueProtectionOuvert: true, dialogueSauvegardeOuvert: true }, 'fermer-dialogue-protection'],
    [{ dialogueSauvegardeOuvert: true, conflitsEnAttente: true }, 'fermer-dialogue-sauvegarde'],
    [{ conflitsEnAttente: true, menuOuvert: true }, 'vider-conflits'],
    [{ menuOuvert: true }, 'fermer-menus'],
    [{}, 'demander-au-module'],
  ])('%o → %s', (open, step) => {
    expect(backStep({ ...nothing, ...open })).toBe(step);
  });
});

describe('screen table', () => {
  it('guards only the module screen and shows the contextual bar on secondary screens only', () => {
    expect(SCREENS.filter((s) => s.protectionSaisie).map((s) => s.ecran)).toEqual(['module']);
    for (const screen of SCREENS) {
      expect(screen.afficherBarreContextuelle).toBe(screen.estSecondaire);
      expect(screen.afficherBarreInferieure).toBe(!screen.estSecondaire);
    }
  });
});
