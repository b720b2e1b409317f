// Icons are plain pictures from the icons folder; the text beside them says what they mean.

export interface IconeProps {
  nom: string;
  petite?: boolean;
}

export function Icone({ nom, petite = false }: IconeProps) {
  return (
    <img
      className={petite ? 'korvel-icone korvel-icone-petite' : 'korvel-icone'}
      src={`./icones/${nom}.svg`}
      alt=""
      aria-hidden="true"
      draggable={false}
    />
  );
}
