// Until the application shell takes over, the window shows the start-up text and nothing else.
export function App() {
  return (
    <div className="korvel-chargement" data-testid="ecran-chargement">
      Chargement de Quaivex...
    </div>
  );
}
