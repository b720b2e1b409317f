import { useEffect, useEffectEvent } from 'react';
import { VueFiche } from './fiche/VueFiche';
import { VueFormulaire } from './form/VueFormulaire';
import { DialogueSuppression } from './frame/DialogueSuppression';
import { BarreContextuelleModule, EnTeteModule } from './frame/EnTeteModule';
import { MessageInfo } from './frame/MessageInfo';
import { SousVue } from './frame/SousVue';
import { VueListe } from './list/VueListe';
import { viewTitle } from './rules/viewTitles';
import { EspaceContexte } from './state/espace';
import { useWorkspace } from './state/useWorkspace';
import type { EspaceModuleProps } from './types';
import './workspace.css';

export { BACK_MODULE_EVENT } from './state/useWorkspace';

/** The workspace of one module: a module, training-mode or role change starts a fresh one. */
export function EspaceModule(props: EspaceModuleProps) {
  const mode = props.modeFormation ? 'formation' : 'reel';
  return <Espace key={`${props.config.id}:${mode}:${props.role}`} {...props} />;
}

function Espace(props: EspaceModuleProps) {
  const espace = useWorkspace(props);
  const { config, telephone, etat, envoyer, donnees } = espace;
  const vue = etat.vue;

  const signalerVue = useEffectEvent((titre: string) => props.onVueChange(vue.nom, titre));
  const titre = viewTitle(config, vue);
  useEffect(() => signalerVue(titre), [vue.nom, titre]);

  const fiche =
    vue.nom === 'fiche'
      ? (donnees.records.find((record) => record.id === vue.record.id) ?? vue.record)
      : null;
  return (
    <EspaceContexte value={espace}>
      <section className="korvel-espace-module" data-testid={`module-${config.id}`}>
        {telephone && vue.nom !== 'liste' ? <BarreContextuelleModule /> : null}
        <EnTeteModule />
        <MessageInfo
          message={etat.message}
          onFermer={() => envoyer({ type: 'afficher-message', texte: '' })}
        />
        {vue.nom === 'liste' ? <VueListe /> : null}
        {fiche ? <VueFiche record={fiche} /> : null}
        {vue.nom === 'formulaire' ? <VueFormulaire edition={vue.edition} /> : null}
        <SousVue />
        <DialogueSuppression />
      </section>
    </EspaceContexte>
  );
}
