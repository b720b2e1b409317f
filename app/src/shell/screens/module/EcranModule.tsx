// The `module` screen: the module workspace, given what the shell knows of the session.

import type { Account, OrganisationIdentity } from '../../../accounts';
import type { ModuleDefinition } from '../../../catalogue';
import { EspaceModule } from '../../../workspace';
import type { VueModule } from '../../../workspace';

export interface EcranModuleProps {
  module: ModuleDefinition;
  compte: Account;
  structure: OrganisationIdentity;
  modeFormation: boolean;
  onDirtyChange: (modifie: boolean) => void;
  onVueChange: (vue: VueModule) => void;
  onEntrainerFormulaire?: (moduleId: string) => void;
  onDonneesModifiees: () => Promise<void>;
}

export function EcranModule({ module, compte, structure, ...events }: EcranModuleProps) {
  return (
    <EspaceModule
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
