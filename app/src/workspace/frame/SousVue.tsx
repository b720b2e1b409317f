import { useEspace } from '../state/espace';
import { FeuilleActionsLigne } from '../list/FeuilleActionsLigne';
import { ApercuModule } from './ApercuModule';

/** What the open sub-view draws over the current view. */
export function SousVue() {
  const { etat, donnees } = useEspace();
  const sousVue = etat.sousVue;
  if (!sousVue) return null;
  switch (sousVue.type) {
    case 'actions-ligne': {
      const record = donnees.records.find((candidate) => candidate.id === sousVue.id);
      return record ? <FeuilleActionsLigne record={record} /> : null;
    }
    case 'apercu':
      return <ApercuModule demande={sousVue} />;
  }
}
