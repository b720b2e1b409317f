import type { ReactNode } from 'react';
import type { ModuleDefinition } from '../../catalogue';
import type { VueModule } from '../types';
import { Icone } from '../../ui/Icone';

interface Props {
  config: ModuleDefinition;
  vue: VueModule;
  ligneCompte: string;
  telephone: boolean;
  outilsOuverts: boolean;
  onOutils: () => void;
  onRetourListe: () => void;
  /** The list view's tools, in order. */
  outils: ReactNode;
}

export function EnTeteModule({
  config,
  vue,
  ligneCompte,
  telephone,
  outilsOuverts,
  onOutils,
  onRetourListe,
  outils,
}: Props) {
  const compte =
    vue === 'liste' ? <span className="korvel-ligne-compte korvel-texte-discret">{ligneCompte}</span> : null;
  if (telephone) {
    return (
      <header className="korvel-entete-module korvel-entete-mobile">
        <h1 className="korvel-titre-module">{config.nom}</h1>
        {vue === 'liste' ? (
          <div className="korvel-entete-ligne">
            {compte}
            <div className="korvel-outils-mobile korvel-no-print">
              <button
                type="button"
                className="korvel-btn"
                data-testid="btn-outils-mobile"
                aria-expanded={outilsOuverts}
                onClick={onOutils}
              >
                Outils {outilsOuverts ? '▴' : '▾'}
              </button>
              {outilsOuverts ? <div className="korvel-tiroir-outils">{outils}</div> : null}
            </div>
          </div>
        ) : null}
      </header>
    );
  }
  return (
    <header className="korvel-entete-module">
      <div className="korvel-entete-titres">
        <h1 className="korvel-titre-module">{config.nom}</h1>
        {compte}
      </div>
      {vue === 'liste' ? (
        <div className="korvel-outils korvel-no-print">{outils}</div>
      ) : (
        <button type="button" className="korvel-btn korvel-no-print" onClick={onRetourListe}>
          <Icone nom="chevron-gauche" petite />
          Retour à la liste
        </button>
      )}
    </header>
  );
}

interface BarreProps {
  titre: string;
  libelleFin: string;
  onRetour: () => void;
}

/** Phone layout only: the record view's and the form's own bar above the header. */
export function BarreContextuelleModule({ titre, libelleFin, onRetour }: BarreProps) {
  return (
    <div className="korvel-barre-contextuelle-module korvel-no-print" data-testid="barre-contextuelle-module">
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        data-testid="btn-retour-vue-module"
        onClick={onRetour}
      >
        <Icone nom="chevron-gauche" petite />
        Retour
      </button>
      <strong className="korvel-barre-vue-titre">{titre}</strong>
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        data-testid="btn-fermer-vue-module"
        onClick={onRetour}
      >
        {libelleFin}
      </button>
    </div>
  );
}
