// A drawer menu: titled sections of entries. The main menu opens under the header at the left, the
// Plus menu above the bottom bar at the right.

import { Icone } from '../../ui/Icone';
import { isActive } from '../menus/menuEntries';
import type { MenuAction, MenuSection } from '../menus/menuEntries';
import type { NavigationState } from '../navigation/navigationState';

export interface MenuTiroirProps {
  testId: string;
  cote: 'gauche' | 'droite';
  libelle: string;
  sections: readonly MenuSection[];
  position: Pick<NavigationState, 'ecran' | 'moduleId'>;
  onAction: (action: MenuAction) => void;
  onFermer: () => void;
}

export function MenuTiroir({
  testId,
  cote,
  libelle,
  sections,
  position,
  onAction,
  onFermer,
}: MenuTiroirProps) {
  return (
    <>
      <div
        className={`korvel-tiroir-voile korvel-tiroir-voile-${cote}`}
        onClick={onFermer}
        aria-hidden="true"
      />
      <nav
        className={`korvel-tiroir korvel-tiroir-${cote} korvel-no-print`}
        data-testid={testId}
        aria-label={libelle}
      >
        {sections
          .filter((section) => section.items.length > 0)
          .map((section) => (
            <section key={section.titre} className="korvel-tiroir-section">
              <h2 className="korvel-tiroir-titre">{section.titre}</h2>
              {section.items.map((item) => {
                const active = isActive(item.action, position);
                const classes = ['korvel-tiroir-item'];
                if (active) classes.push('korvel-actif');
                if (item.destructif) classes.push('korvel-tiroir-item-destructif');
                return (
                  <button
                    key={item.cle}
                    type="button"
                    className={classes.join(' ')}
                    data-testid={item.testId}
                    title={item.infobulle}
                    aria-current={active ? 'page' : undefined}
                    onClick={() => onAction(item.action)}
                  >
                    <Icone nom={item.icone} />
                    <span>{item.libelle}</span>
                  </button>
                );
              })}
            </section>
          ))}
      </nav>
    </>
  );
}
