import { describe, expect, it } from 'vitest';
import { rightsOfRole } from '../../accounts';
import { catalogue } from '../../catalogue';
import type { ScreenKey } from '../navigation/screens';
import {
  bottomBarItems,
  isActive,
  mainMenuSections,
  plusMenuSections,
  showsBottomBar,
  sidebarItems,
} from './menuEntries';
import type { MenuContext, MenuSection } from './menuEntries';

const ALL_SCREENS = new Set<ScreenKey>([
  'accueil',
  'module',
  'parametres',
  'equipe',
  'journal',
  'formation',
  'aide',
  'apropos',
]);

function context(role: string, over: Partial<MenuContext> = {}): MenuContext {
  return {
    droits: rightsOfRole(role),
    secondaire: false,
    modules: catalogue,
    theme: 'clair',
    ecransPresents: ALL_SCREENS,
    ...over,
  };
}

const labels = (sections: MenuSection[], titre: string) =>
  sections.find((section) => section.titre === titre)?.items.map((item) => item.libelle);

describe('entries by role', () => {
  it.each([
    [
      'lecteur',
      {},
      ['Formation', 'Aide interactive', 'À propos'],
      ['Accueil', 'Formation', 'Aide', 'À propos'],
    ],
    [
      'operateur',
      {},
      ['Formation', 'Aide interactive', 'À propos'],
      ['Accueil', 'Formation', 'Aide', 'À propos'],
    ],
    [
      'gestionnaire',
      {},
      ['Journal SHA-256', 'Formation', 'Aide interactive', 'À propos'],
      ['Accueil', 'Audit', 'Formation', 'Aide', 'À propos'],
    ],
    [
      'proprietaire',
      {},
      ['Paramètres', 'Équipe & Wi-Fi', 'Journal SHA-256', 'Formation', 'Aide interactive', 'À propos'],
      ['Accueil', 'Équipe', 'Audit', 'Formation', 'Aide', 'À propos'],
    ],
    [
      'proprietaire',
      { secondaire: true },
      ['Formation', 'Aide interactive', 'À propos'],
      ['Accueil', 'Formation', 'Aide', 'À propos'],
    ],
    [
      'proprietaire',
      {
        ecransPresents: new Set<ScreenKey>(['accueil', 'module', 'parametres', 'journal', 'aide', 'apropos']),
      },
      ['Paramètres', 'Journal SHA-256', 'Aide interactive', 'À propos'],
      ['Accueil', 'Audit', 'Aide', 'À propos'],
    ],
  ])('%s %o', (role, over, tools, sidebarScreens) => {
    const ctx = context(role, over);
    expect(labels(mainMenuSections(ctx), 'Administration & Outils')).toEqual(tools);
    const sidebar = sidebarItems(ctx).filter((item) => !item.cle.startsWith('module'));
    expect(sidebar.map((item) => item.libelle)).toEqual(sidebarScreens);
  });

  it('gates the Plus menu the same way, with its own labels', () => {
    expect(labels(plusMenuSections(context('proprietaire')), 'Administration & Outils')).toEqual([
      'Tableau de bord',
      'Paramètres',
      'Équipe & Wi-Fi',
      'Audit SHA-256',
      'Formation',
      'Aide',
      'À propos',
    ]);
    expect(labels(plusMenuSections(context('gestionnaire')), 'Administration & Outils')).toEqual([
      'Tableau de bord',
      'Audit SHA-256',
      'Formation',
      'Aide',
      'À propos',
    ]);
  });
});

describe('menu layout', () => {
  it('lists every module in the main menu and the fourth and fifth under "Autres modules"', () => {
    const main = mainMenuSections(context('lecteur'));
    expect(main.map((section) => section.titre)).toEqual([
      'Navigation',
      'Modules métier',
      'Administration & Outils',
      'Session & Affichage',
    ]);
    expect(main[1]?.items.map((item) => item.testId)).toEqual(
      catalogue.map((module) => `drawer-${module.id}`),
    );
    const plus = plusMenuSections(context('lecteur'));
    expect(plus[0]?.items.map((item) => item.cle)).toEqual(['module4', 'module5']);
  });

  it('names the theme item after the theme it switches to, and the lock after the device', () => {
    expect(labels(mainMenuSections(context('lecteur')), 'Session & Affichage')).toEqual([
      'Mode sombre',
      'Verrouiller la session',
    ]);
    expect(
      labels(
        mainMenuSections(context('lecteur', { theme: 'sombre', secondaire: true })),
        'Session & Affichage',
      ),
    ).toEqual(['Mode clair', 'Déconnexion Wi-Fi']);
    expect(labels(plusMenuSections(context('lecteur')), 'Affichage & Session')).toEqual([
      'Mode sombre',
      'Verrouiller',
    ]);
  });

  it('gives the sidebar short module labels and the bottom bar the first three modules', () => {
    const modules = sidebarItems(context('lecteur')).filter((item) => item.cle.startsWith('module'));
    expect(modules.map((item) => item.testId)).toEqual([
      'nav-module1',
      'nav-module2',
      'nav-module3',
      'nav-module4',
      'nav-module5',
    ]);
    expect(modules[0]).toMatchObject({ libelleCourt: 'Dossiers & BL', infobulle: catalogue[0]?.nom });
    const withoutShort = [{ ...catalogue[0]!, nomCourt: undefined }];
    expect(bottomBarItems(withoutShort)[0]?.libelle).toBe(catalogue[0]?.nom);
    expect(bottomBarItems(catalogue).map((item) => item.libelle)).toEqual([
      'Dossiers & BL',
      'Barèmes & HAD',
      'Factures & Débours',
    ]);
  });
});

describe('active entries and the bottom bar', () => {
  it('marks a module entry active only on that module', () => {
    const [first, second] = bottomBarItems(catalogue);
    expect(isActive(first!.action, { ecran: 'module', moduleId: 'module1' })).toBe(true);
    expect(isActive(second!.action, { ecran: 'module', moduleId: 'module1' })).toBe(false);
    expect(isActive(first!.action, { ecran: 'accueil', moduleId: 'module1' })).toBe(false);
    expect(
      isActive(
        { type: 'naviguer', cible: { type: 'ecran', ecran: 'aide' } },
        { ecran: 'aide', moduleId: 'module1' },
      ),
    ).toBe(true);
    expect(isActive({ type: 'theme' }, { ecran: 'aide', moduleId: 'module1' })).toBe(false);
  });

  it.each([
    [true, 'accueil', 'liste', false, true],
    [true, 'module', 'liste', false, true],
    [true, 'module', 'formulaire', false, false],
    [true, 'module', 'fiche', false, false],
    [true, 'accueil', 'liste', true, false],
    [false, 'aide', 'liste', false, false],
  ] as const)('screen allows %s, %s/%s, keyboard %s → %s', (allows, ecran, vueModule, keyboard, shown) => {
    expect(showsBottomBar(allows, { ecran, vueModule }, keyboard)).toBe(shown);
  });
});
