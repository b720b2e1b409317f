// The entries of the two drawer menus, the sidebar and the bottom bar, as data: what each shows, where
// it leads, and which ones the account, the device and the screens present allow.

import type { ModuleDefinition } from '../../catalogue';
import { canReach } from '../navigation/screens';
import type { Access, ScreenKey } from '../navigation/screens';
import type { NavigationState, NavigationTarget } from '../navigation/navigationState';
import type { Theme } from '../preferences/theme';

export type MenuAction =
  | { readonly type: 'naviguer'; readonly cible: NavigationTarget }
  | { readonly type: 'theme' }
  | { readonly type: 'verrouiller' };

export interface MenuItem {
  readonly cle: string;
  readonly libelle: string;
  readonly icone: string;
  readonly action: MenuAction;
  readonly testId: string;
  readonly infobulle?: string;
  readonly destructif?: boolean;
}

export interface MenuSection {
  readonly titre: string;
  readonly items: readonly MenuItem[];
}

export interface MenuContext extends Access {
  readonly modules: readonly ModuleDefinition[];
  readonly theme: Theme;
  /** Screens whose content is present in this build; the others get no entry. */
  readonly ecransPresents: ReadonlySet<ScreenKey>;
}

const SCREEN_ICONS: Record<ScreenKey, string> = {
  accueil: 'accueil',
  module: 'document',
  parametres: 'parametres',
  equipe: 'equipe',
  journal: 'journal',
  formation: 'formation',
  aide: 'aide',
  apropos: 'info',
};

function screenItem(
  prefix: string,
  ecran: ScreenKey,
  libelle: string,
  context: MenuContext,
  reinitialiser = false,
): MenuItem[] {
  if (!context.ecransPresents.has(ecran) || !canReach(ecran, context)) return [];
  return [
    {
      cle: ecran,
      libelle,
      icone: SCREEN_ICONS[ecran],
      action: { type: 'naviguer', cible: { type: 'ecran', ecran, reinitialiser } },
      testId: `${prefix}-${ecran}`,
    },
  ];
}

function moduleItem(prefix: string, module: ModuleDefinition, libelle: string): MenuItem {
  return {
    cle: module.id,
    libelle,
    icone: module.icone,
    action: { type: 'naviguer', cible: { type: 'module', moduleId: module.id } },
    testId: `${prefix}-${module.id}`,
    infobulle: module.nom,
  };
}

export function shortName(module: ModuleDefinition): string {
  return module.nomCourt ?? module.nom;
}

function themeItem(prefix: string, theme: Theme): MenuItem {
  const toDark = theme === 'clair';
  return {
    cle: 'theme',
    libelle: toDark ? 'Mode sombre' : 'Mode clair',
    icone: toDark ? 'mode-sombre' : 'mode-clair',
    action: { type: 'theme' },
    testId: `${prefix}-theme`,
  };
}

function lockItem(prefix: string, libelle: string, context: MenuContext): MenuItem {
  return {
    cle: 'verrouiller',
    libelle: context.secondaire ? 'Déconnexion Wi-Fi' : libelle,
    icone: 'cadenas',
    action: { type: 'verrouiller' },
    testId: `${prefix}-verrouiller`,
    destructif: true,
  };
}

export function mainMenuSections(context: MenuContext): MenuSection[] {
  const p = 'drawer';
  return [
    { titre: 'Navigation', items: screenItem(p, 'accueil', 'Tableau de bord', context, true) },
    { titre: 'Modules métier', items: context.modules.map((module) => moduleItem(p, module, module.nom)) },
    {
      titre: 'Administration & Outils',
      items: [
        ...screenItem(p, 'parametres', 'Paramètres', context),
        ...screenItem(p, 'equipe', 'Équipe & Wi-Fi', context),
        ...screenItem(p, 'journal', 'Journal SHA-256', context),
        ...screenItem(p, 'formation', 'Formation', context),
        ...screenItem(p, 'aide', 'Aide interactive', context),
        ...screenItem(p, 'apropos', 'À propos', context),
      ],
    },
    {
      titre: 'Session & Affichage',
      items: [themeItem(p, context.theme), lockItem(p, 'Verrouiller la session', context)],
    },
  ];
}

export function plusMenuSections(context: MenuContext): MenuSection[] {
  const p = 'plus';
  return [
    {
      titre: 'Autres modules',
      items: context.modules.slice(3).map((module) => moduleItem(p, module, module.nom)),
    },
    {
      titre: 'Administration & Outils',
      items: [
        ...screenItem(p, 'accueil', 'Tableau de bord', context, true),
        ...screenItem(p, 'parametres', 'Paramètres', context),
        ...screenItem(p, 'equipe', 'Équipe & Wi-Fi', context),
        ...screenItem(p, 'journal', 'Audit SHA-256', context),
        ...screenItem(p, 'formation', 'Formation', context),
        ...screenItem(p, 'aide', 'Aide', context),
        ...screenItem(p, 'apropos', 'À propos', context),
      ],
    },
    {
      titre: 'Affichage & Session',
      items: [themeItem(p, context.theme), lockItem(p, 'Verrouiller', context)],
    },
  ];
}

export interface SidebarItem extends MenuItem {
  /** Label in the narrow tablet sidebar. */
  readonly libelleCourt: string;
}

/** The sidebar has no settings entry: settings are reached from the header and the menus. */
export function sidebarItems(context: MenuContext): SidebarItem[] {
  const p = 'nav';
  const screens = (ecran: ScreenKey, libelle: string): SidebarItem[] =>
    screenItem(p, ecran, libelle, context).map((item) => ({ ...item, libelleCourt: libelle }));
  return [
    ...screens('accueil', 'Accueil'),
    ...context.modules.map((module) => ({
      ...moduleItem(p, module, module.nom),
      libelleCourt: shortName(module),
    })),
    ...screens('equipe', 'Équipe'),
    ...screens('journal', 'Audit'),
    ...screens('formation', 'Formation'),
    ...screens('aide', 'Aide'),
    ...screens('apropos', 'À propos'),
  ];
}

/** The first three modules; "Plus" follows them. */
export function bottomBarItems(modules: readonly ModuleDefinition[]): MenuItem[] {
  return modules.slice(0, 3).map((module) => moduleItem('bas', module, shortName(module)));
}

/** An entry is drawn active when it leads to where the shell stands. */
export function isActive(action: MenuAction, etat: Pick<NavigationState, 'ecran' | 'moduleId'>): boolean {
  if (action.type !== 'naviguer') return false;
  const { cible } = action;
  if (cible.type === 'module') return etat.ecran === 'module' && etat.moduleId === cible.moduleId;
  return etat.ecran === cible.ecran;
}

/** Whether the bottom bar shows: its screens only, a module on its list, no keyboard on screen. */
export function showsBottomBar(
  afficherBarreInferieure: boolean,
  etat: Pick<NavigationState, 'ecran' | 'vueModule'>,
  clavierOuvert: boolean,
): boolean {
  if (!afficherBarreInferieure || clavierOuvert) return false;
  return etat.ecran !== 'module' || etat.vueModule === 'liste';
}
