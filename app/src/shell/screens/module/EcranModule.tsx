// The `module` screen: the module workspace, given what the shell knows of the session.

import type { ComponentType } from 'react';
import type { Account, OrganisationIdentity } from '../../../accounts';
import type { ModuleDefinition } from '../../../catalogue';
import type { EspaceModuleProps, VueModule } from '../../../workspace/types';
import { Icone } from '../../Icone';

export interface EcranModuleProps {
  espace?: ComponentType<EspaceModuleProps>;
  module: ModuleDefinition;
  compte: Account;
  structure: OrganisationIdentity;
  modeFormation: boolean;
  onDirtyChange: (modifie: boolean) => void;
  onVueChange: (vue: VueModule) => void;
  onEntrainerFormulaire?: (moduleId: string) => void;
  onDonneesModifiees: () => Promise<void>;
}

export function EcranModule({ espace: Espace, module, compte, structure, ...events }: EcranModuleProps) {
  if (!Espace) {
    return (
      <section className="korvel-carte korvel-module-absent" data-testid="ecran-module">
        <h1>
          <Icone nom={module.icone} /> {module.nom}
        </h1>
        <p className="korvel-texte-discret">La liste de ce module n'est pas disponible dans cette version.</p>
      </section>
    );
  }
  return (
    <Espace
      config={module}
      utilisateur={compte.identifiant}
      role={compte.role}
      devise={structure.devise}
      structure={structure}
      modeFormation={events.modeFormation}
      onDirtyChange={events.onDirtyChange}
      onVueChange={(vue) => events.onVueChange(vue)}
      onEntrainerFormulaire={events.onEntrainerFormulaire}
      onDonneesModifiees={() => void events.onDonneesModifiees()}
    />
  );
}
