// Titles of the workspace's views: the one the shell shows, and the phone's contextual bar.

import type { ModuleDefinition } from '../../catalogue';
import type { Vue } from '../state/workspaceState';

const action = (vue: Vue) => (vue.nom === 'formulaire' && vue.edition ? 'Modifier' : 'Nouveau');

export function viewTitle(config: ModuleDefinition, vue: Vue): string {
  if (vue.nom === 'formulaire') return `${action(vue)} — ${config.objetCentral}`;
  if (vue.nom === 'fiche') return `Fiche — ${config.objetCentral}`;
  return config.nom;
}

export function barTitle(config: ModuleDefinition, vue: Vue): string {
  if (vue.nom === 'formulaire') return `${action(vue)} · ${config.objetCentral}`;
  return `Fiche · ${config.objetCentral}`;
}
