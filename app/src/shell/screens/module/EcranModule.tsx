// The `module` screen: the module workspace, given what the shell knows of the session.

import type { Account, OrganisationIdentity } from '../../../accounts';
import type { ModuleDefinition } from '../../../catalogue';
import { EspaceModule } from '../../../workspace';
import type {
  ChangementExterne,
  ConflitLocal,
  ReponseChangementExterne,
  TablesExternes,
  VueModule,
} from '../../../workspace';

/** What a collaborator's device gives its module workspaces: the owner's data and the way to change it. */
export interface EchangeExterne {
  readonly tablesExternes: TablesExternes;
  readonly onMutationExterne: (changement: ChangementExterne) => Promise<ReponseChangementExterne>;
}

export interface EcranModuleProps {
  module: ModuleDefinition;
  compte: Account;
  structure: OrganisationIdentity;
  modeFormation: boolean;
  /** A collaborator's device: the owner's data instead of the local store. */
  echangeExterne?: EchangeExterne;
  onDirtyChange: (modifie: boolean) => void;
  onVueChange: (vue: VueModule) => void;
  onEntrainerFormulaire?: (moduleId: string) => void;
  onDonneesModifiees: () => Promise<void>;
  /** The owner's device: an edit met a collaborator's later change, for the conflict dialog. */
  onConflitLocal?: (conflit: ConflitLocal) => void;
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
      tablesExternes={events.echangeExterne?.tablesExternes}
      onMutationExterne={events.echangeExterne?.onMutationExterne}
      onDirtyChange={events.onDirtyChange}
      onVueChange={(vue) => events.onVueChange(vue)}
      onEntrainerFormulaire={events.onEntrainerFormulaire}
      onConflitLocal={events.onConflitLocal}
      onDonneesModifiees={() => void events.onDonneesModifiees()}
    />
  );
}
