import { EDITEUR } from '../../catalogue';

/** The maker's logo, on its white rounded badge whatever the theme. */
export function LogoEditeur({ className = '', grand = false }: { className?: string; grand?: boolean }) {
  return (
    <span className={`korvel-badge-editeur${grand ? ' korvel-badge-editeur-grand' : ''} ${className}`.trim()}>
      <img src={EDITEUR.logo} alt={EDITEUR.nom} />
    </span>
  );
}
