/** A picture of the application's icon set; decorative, the button carries the name. */
export function Icone({ nom, petite = false }: { nom: string; petite?: boolean }) {
  return (
    <img
      className={`korvel-icone${petite ? ' korvel-icone-petite' : ''}`}
      src={`./icones/${nom}.svg`}
      alt=""
      aria-hidden="true"
    />
  );
}
