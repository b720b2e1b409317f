import { useMemo } from 'react';
import { Icone } from '../../ui/Icone';
import { SurfaceActions } from '../actions/SurfaceActions';
import { countLine, countLineOf } from '../rules/countLine';
import { barTitle } from '../rules/viewTitles';
import { useEspace } from '../state/espace';

export function EnTeteModule() {
  const { config, telephone, etat, envoyer, visibles, partiel } = useEspace();
  const ligneCompte = useMemo(
    () =>
      partiel
        ? countLineOf(partiel.total, partiel.exemples === partiel.total, etat.droits.peutEcrire)
        : countLine(visibles, etat.droits.peutEcrire),
    [visibles, partiel, etat.droits],
  );
  const surLaListe = etat.vue.nom === 'liste';
  const compte = surLaListe ? (
    <span className="korvel-ligne-compte korvel-texte-discret">{ligneCompte}</span>
  ) : null;
  if (telephone) {
    return (
      <header className="korvel-entete-module korvel-entete-mobile">
        <h1 className="korvel-titre-module">{config.nom}</h1>
        {surLaListe ? (
          <div className="korvel-entete-ligne">
            {compte}
            <div className="korvel-outils-mobile korvel-no-print">
              <button
                type="button"
                className="korvel-btn"
                data-testid="btn-outils-mobile"
                aria-expanded={etat.outilsOuverts}
                onClick={() => envoyer({ type: 'basculer-outils' })}
              >
                Outils {etat.outilsOuverts ? '▴' : '▾'}
              </button>
              {etat.outilsOuverts ? (
                <SurfaceActions surface="outils" className="korvel-tiroir-outils" />
              ) : null}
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
      {surLaListe ? (
        <SurfaceActions surface="outils" className="korvel-outils korvel-no-print" />
      ) : (
        <button
          type="button"
          className="korvel-btn korvel-no-print"
          onClick={() => envoyer({ type: 'quitter-vue' })}
        >
          <Icone nom="chevron-gauche" petite />
          Retour à la liste
        </button>
      )}
    </header>
  );
}

/** Phone layout only: the record view's and the form's own bar above the header. */
export function BarreContextuelleModule() {
  const { config, etat, envoyer } = useEspace();
  const quitter = () => envoyer({ type: 'quitter-vue' });
  return (
    <div className="korvel-barre-contextuelle-module korvel-no-print" data-testid="barre-contextuelle-module">
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        data-testid="btn-retour-vue-module"
        onClick={quitter}
      >
        <Icone nom="chevron-gauche" petite />
        Retour
      </button>
      <strong className="korvel-barre-vue-titre">{barTitle(config, etat.vue)}</strong>
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        data-testid="btn-fermer-vue-module"
        onClick={quitter}
      >
        {etat.vue.nom === 'formulaire' ? 'Annuler' : 'Fermer'}
      </button>
    </div>
  );
}
